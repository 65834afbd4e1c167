// Shows the machine in a window (SDL2) while the program runs on a thread of its own.
//
// The window's thread owns everything of SDL: it opens the window when the first frame
// arrives, presents a frame whenever the screen or its colours changed (in step with the
// display's refresh), and turns key events into DOS keystrokes. The program's thread
// only renders the screen into a shared frame when it changed, hands it over and sleeps
// through its waits, so presenting never slows the drawing. Closing the window, or
// SIGINT, SIGTERM or SIGHUP, ends the program from its next wait.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/common/dos_keys.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

struct WindowOptions {
    bool fullscreen = false;
    bool integer_scale = false;
};

class WindowHost final : public machine::Host {
  public:
    // Starts SDL's video; null, with the reason in `error`, when there is no display.
    static std::unique_ptr<WindowHost> start(const WindowOptions& options, std::string& error);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Runs `program` on its own thread while this thread shows the window. Returns the
    // program's result; 0 when the window was closed, 128 + the signal after a signal.
    int run(const std::function<int()>& program);

    // The program's side.
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;

  private:
    explicit WindowHost(const WindowOptions& options);

    // Program's thread.
    void publish(machine::Machine& machine);
    void take_keys(machine::Machine& machine);

    // Window's thread.
    bool open_window();
    void close_window();
    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void queue_key(DosKey key);
    void end_program(int status);
    void present();
    void save_screenshots(const machine::Frame& unscaled, const SDL_Rect& shown);

    WindowOptions options_;
    uint32_t wake_event_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool window_failed_ = false;
    bool redraw_ = false;
    bool screenshot_requested_ = false;
    uint64_t presented_serial_ = 0;

    // Shared between the threads, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable program_wake_;
    machine::Frame frame_{};
    uint32_t border_ = 0;
    uint64_t frame_serial_ = 0;
    std::vector<DosKey> keys_;
    std::optional<int> ending_;
    bool program_done_ = false;

    // Program's thread only.
    machine::Frame scratch_{};
    std::optional<machine::VgaVersion> published_;
};

}  // namespace host
