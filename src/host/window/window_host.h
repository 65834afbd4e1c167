// Shows the machine in a window (SDL2) while the program runs on a thread of its own.
//
// The window's thread owns everything of SDL: it opens the window when the first frame
// arrives, presents a frame whenever the screen or its colours changed, lays the
// player's display, subtitles and overlays over it from textures of their own, and
// turns key events into DOS keystrokes or the player's controls. The program's thread
// only renders the screen into a shared frame when it changed, hands it over, applies
// the controls from inside its waits and sleeps through them, so presenting never
// slows the drawing. Closing the window, Ctrl+Q, Ctrl+C, or SIGINT, SIGTERM or SIGHUP,
// ends the program from its next wait.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/common/crt_look.h"
#include "host/common/dos_keys.h"
#include "host/common/overlay_text.h"
#include "host/common/player.h"
#include "host/common/player_overlay.h"
#include "host/common/screen_fit.h"
#include "host/common/sharp_scale.h"
#include "host/formats/result.h"
#include "host/window/text_layer.h"
#include "host/window/window_keys.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

enum class Scaling { Sharp, Nearest, Crt };

struct WindowOptions {
    bool fullscreen = false;
    // Every screen row a whole number of the window's rows.
    bool integer_scale = false;
    Scaling scaling = Scaling::Sharp;
    PlayerShow show;
    // Where F12 saves; none: the user's pictures directory.
    std::optional<std::filesystem::path> screenshots;
};

class WindowWatch;

class WindowHost final : public machine::Host {
  public:
    // Starts SDL's video, or says why there is no display to show a window on.
    [[nodiscard]] static Result<std::unique_ptr<WindowHost>> start(const WindowOptions& options);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Gives the window the player's controls over the machine `player` drives.
    void set_player(Player* player) {
        player_ = player;
        overlay_ = PlayerOverlay(options_.show, player != nullptr);
    }

    // Runs `program` on its own thread while this thread shows the window. Returns the
    // program's result; 0 when the window was closed or Ctrl+Q pressed, 130 for
    // Ctrl+C, 128 + the signal after a signal.
    int run(const std::function<int()>& program);

    // The program's side.
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void await_key(machine::Machine& machine) override;

  private:
    using TimePoint = std::chrono::steady_clock::time_point;

    // What the player shows beside the screen, as the program's thread last saw it.
    struct Status {
        machine::Cycles position = 0;
        TimePoint at{};
        machine::Cycles length = 0;
        bool paused = false;
        std::optional<int> caption;
        std::optional<TimePoint> awaiting_since;
        int plays = 0;
        friend bool operator==(const Status&, const Status&) = default;
    };

    explicit WindowHost(const WindowOptions& options);

    // Program's thread.
    void publish(machine::Machine& machine);
    Status status_of(const machine::Machine& machine) const;
    void take_keys(machine::Machine& machine);
    // Applies the controls that came; a seek throws out of the wait.
    void take_controls(machine::Machine& machine, std::unique_lock<std::mutex>& lock);
    void wake_window();

    // Window's thread: window_host.cpp.
    bool open_window();
    void close_window();
    // Lets go of a window destroyed from outside without asking anything of it.
    void forget_window();
    // Whether the window is gone, asked of the display now and then.
    bool look_for_loss();
    void release_text_layers();
    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void act(KeyAction action);
    // The window's key, the player's, or the program's.
    void key_typed(DosKey key);
    void queue_key(DosKey key);
    void end_program(int status);
    void set_fullscreen(bool full);
    // Window's thread: window_view.cpp.
    void present();
    // What the program's thread handed over since the last present.
    struct Taken {
        bool new_frame = false;
        bool new_font = false;
    };
    Taken take_shared();
    void draw_border(const Placement& place, int width, int height);
    // `rows`: the screen rows that changed; `whole`: the whole picture is drawn again.
    void draw_picture(const Placement& place, bool new_frame, std::pair<int, int> rows, bool whole);
    bool overlays_shown(const PlayerOverlay::Visible& shown) const;
    void draw_overlays(const PlayerOverlay::Visible& shown, const Placement& place, int width,
                       int height, TimePoint now);
    void draw_subtitle(const Placement& place, int width, int height);
    void draw_display(const PlayerOverlay::Visible& shown, int scale, TimePoint now);
    void draw_help(int scale, int width, int height);
    void draw_hint(const Placement& place, int scale);
    void take_screenshot(const Placement& place);
    // How long the window may sleep before an overlay changes; none: until an event.
    std::optional<std::chrono::milliseconds> next_change(TimePoint now) const;

    WindowOptions options_;
    Player* player_ = nullptr;
    uint32_t wake_event_ = 0;
    std::unique_ptr<WindowWatch> watch_;
    bool lost_ = false;
    std::chrono::steady_clock::time_point next_loss_look_{};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    bool window_failed_ = false;
    bool redraw_ = false;
    bool screenshot_requested_ = false;
    uint64_t presented_serial_ = 0;
    bool fullscreen_ = false;
    std::optional<SDL_Rect> windowed_;  // the window's place before full screen

    // Window's thread: the picture and what lies over it.
    machine::Frame shown_frame_{};
    machine::Frame previous_frame_{};
    bool keeps_contents_ = false;  // the renderer draws into the window, which keeps it
    bool had_overlays_ = false;
    Placement drawn_place_;
    uint32_t shown_border_ = 0;
    Status shown_status_;
    SharpScaler scaler_;
    CrtLook crt_;
    OverlayFont font_;
    PlayerOverlay overlay_;
    bool key_repeating_ = false;
    TextLayer display_layer_;
    TextLayer subtitle_layer_;
    TextLayer help_layer_;
    TextLayer hint_layer_;

    // Shared between the threads, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable program_wake_;
    machine::Frame frame_{};
    uint32_t border_ = 0;
    uint64_t frame_serial_ = 0;
    Status status_;
    std::optional<OverlayFont> new_font_;
    std::vector<DosKey> keys_;
    std::vector<PlayerControl> controls_;
    std::optional<int> ending_;
    bool program_done_ = false;

    // Program's thread only.
    machine::Frame scratch_{};
    std::optional<machine::VgaVersion> published_;
    int published_plays_ = -1;
    std::optional<TimePoint> awaiting_since_;
};

}  // namespace host
