#include "host/window/window_host.h"

#include <poll.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <thread>

#include "host/common/program_end.h"
#include "host/common/screen_fit.h"
#include "host/common/signal_pipe.h"
#include "host/formats/png_file.h"
#include "host/window/display_video.h"
#include "host/window/window_loss.h"

namespace host {

namespace {

constexpr const char* WINDOW_TITLE = "intro";

// What the window's own keys do; everything else goes to the program.
enum class WindowKey { None, ToggleFullscreen, Screenshot };

WindowKey window_key(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return WindowKey::ToggleFullscreen;
    if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0)
        return WindowKey::ToggleFullscreen;
    if (key.sym == SDLK_F12) return WindowKey::Screenshot;
    return WindowKey::None;
}

// The keys that give no typed text: the rest arrive as text input. (F11 and F12 are
// the window's own.)
std::optional<NamedKey> named_key(SDL_Keycode code) {
    struct Entry {
        SDL_Keycode code;
        NamedKey key;
    };
    static constexpr std::array<Entry, 25> KEYS = {{
        {SDLK_RETURN, NamedKey::Enter},
        {SDLK_KP_ENTER, NamedKey::Enter},
        {SDLK_ESCAPE, NamedKey::Escape},
        {SDLK_BACKSPACE, NamedKey::Backspace},
        {SDLK_TAB, NamedKey::Tab},
        {SDLK_UP, NamedKey::Up},
        {SDLK_DOWN, NamedKey::Down},
        {SDLK_LEFT, NamedKey::Left},
        {SDLK_RIGHT, NamedKey::Right},
        {SDLK_HOME, NamedKey::Home},
        {SDLK_END, NamedKey::End},
        {SDLK_PAGEUP, NamedKey::PageUp},
        {SDLK_PAGEDOWN, NamedKey::PageDown},
        {SDLK_INSERT, NamedKey::Insert},
        {SDLK_DELETE, NamedKey::Delete},
        {SDLK_F1, NamedKey::F1},
        {SDLK_F2, NamedKey::F2},
        {SDLK_F3, NamedKey::F3},
        {SDLK_F4, NamedKey::F4},
        {SDLK_F5, NamedKey::F5},
        {SDLK_F6, NamedKey::F6},
        {SDLK_F7, NamedKey::F7},
        {SDLK_F8, NamedKey::F8},
        {SDLK_F9, NamedKey::F9},
        {SDLK_F10, NamedKey::F10},
    }};
    for (const Entry& entry : KEYS) {
        if (entry.code == code) return entry.key;
    }
    return std::nullopt;
}

std::string numbered_name(const char* stem, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", stem, number);
    return name;
}

// The first number for which neither screenshot exists in the current directory.
int free_screenshot_number() {
    for (int n = 1;; ++n) {
        // A dangling link is a name taken too.
        if (!std::filesystem::exists(std::filesystem::symlink_status(numbered_name("screen", n))) &&
            !std::filesystem::exists(std::filesystem::symlink_status(numbered_name("window", n))))
            return n;
    }
}

// Reads a 32-bit word's colour back as SDL wants it.
SDL_Color colour_of(uint32_t rgba) {
    const auto [red, green, blue] = machine::unpack_rgba(rgba);
    return {red, green, blue, 0xFF};
}

// Runs the signals that stop the program into the window's event queue.
class SignalsToEvents {
  public:
    explicit SignalsToEvents(uint32_t event_type)
        : pipe_({SIGINT, SIGTERM, SIGHUP}), thread_([this, event_type] { watch(event_type); }) {}
    ~SignalsToEvents() {
        stopping_ = true;
        pipe_.wake();
        thread_.join();
    }

  private:
    void watch(uint32_t event_type) {
        while (!stopping_) {
            pollfd fd{pipe_.read_fd(), POLLIN, 0};
            if (poll(&fd, 1, -1) <= 0) continue;
            if (auto signal_number = pipe_.take()) {
                SDL_Event event{};
                event.type = event_type;
                event.user.code = *signal_number;
                SDL_PushEvent(&event);
            }
        }
    }
    SignalPipe pipe_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// Whether the renderer SDL chose is OpenGL rasterised by the processor (no GPU), when
// the user has not named a renderer.
bool rasterised_in_software(SDL_Renderer* renderer) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl")
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = get_string(GL_RENDERER_NAME);
    if (name == nullptr) return false;
    std::string_view text(reinterpret_cast<const char*>(name));
    for (std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (text.find(software) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::start(const WindowOptions& options, std::string& error) {
    // The host turns signals into the program's end itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    take_over_x_errors();
    if (!start_display_video(error)) return nullptr;
    watch_for_window_loss();
    return std::unique_ptr<WindowHost>(new WindowHost(options));
}

WindowHost::WindowHost(const WindowOptions& options)
    : options_(options), wake_event_(SDL_RegisterEvents(1)) {}

WindowHost::~WindowHost() {
    close_window();
    SDL_Quit();
}

// ---- The program's thread ----

void WindowHost::publish(machine::Machine& machine) {
    const machine::Vga& vga = machine.vga();
    if (vga.version() == published_) return;
    published_ = vga.version();
    machine::render_screen(vga, scratch_);
    {
        std::lock_guard lock(mutex_);
        frame_ = scratch_;
        border_ = machine::border_colour(vga);
        ++frame_serial_;
    }
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

void WindowHost::take_keys(machine::Machine& machine) {
    for (DosKey key : keys_) press(machine.keyboard(), key);
    keys_.clear();
}

void WindowHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    publish(machine);
    std::unique_lock lock(mutex_);
    for (;;) {
        take_keys(machine);
        if (ending_) throw ProgramEnded{*ending_};
        machine::Cycles left = deadline - machine.now();
        if (machine.clock().is_virtual() || left <= 0) break;
        program_wake_.wait_for(lock, machine::cycles_to_duration(left));
    }
    lock.unlock();
    machine.clock().idle_until(deadline);
}

void WindowHost::await_key(machine::Machine& machine) {
    publish(machine);
    std::unique_lock lock(mutex_);
    for (;;) {
        take_keys(machine);
        if (machine.keyboard().has_character()) return;
        if (ending_) throw ProgramEnded{*ending_};
        program_wake_.wait(lock);
    }
}

// ---- The window's thread ----

int WindowHost::run(const std::function<int()>& program) {
    SignalsToEvents signals(wake_event_);
    int status = 0;
    std::thread program_thread([&] {
        try {
            status = program();
        } catch (const ProgramEnded& end) {
            status = end.status;
        }
        {
            std::lock_guard lock(mutex_);
            program_done_ = true;
        }
        SDL_Event event{};
        event.type = wake_event_;
        SDL_PushEvent(&event);
    });
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            std::cerr << "window: " << SDL_GetError() << "\n";
            end_program(1);
        } else {
            do handle(event);
            while (SDL_PollEvent(&event) != 0);
        }
        bool done;
        bool new_frame;
        {
            std::lock_guard lock(mutex_);
            done = program_done_;
            new_frame = frame_serial_ != presented_serial_;
        }
        if (done) break;
        // A window that could not be opened is not tried again: the program ends.
        if (new_frame && window_ == nullptr && !window_failed_ && !open_window()) end_program(1);
        if (window_ != nullptr && (new_frame || redraw_)) present();
    }
    program_thread.join();
    // The window goes as soon as the program ends.
    close_window();
    return status;
}

bool WindowHost::open_window() {
    SDL_DisplayMode display{};
    Placement size{0, 0, ASPECT_WIDTH, ASPECT_HEIGHT};
    if (SDL_GetDesktopDisplayMode(0, &display) == 0)
        size = initial_window_size(display.w, display.h);
    // Hidden until its renderer is settled: making an OpenGL renderer may make the
    // window again, and a close asked of the first one would be lost.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, flags);
    if (window_ != nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ != nullptr && rasterised_in_software(renderer_)) {
            // OpenGL drawn by the processor costs about three times what SDL's own
            // software renderer, drawing straight into the window, does for a picture
            // this size.
            SDL_DestroyRenderer(renderer_);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT);
    }
    if (texture_ == nullptr) {
        std::cerr << "window: cannot be opened: " << SDL_GetError() << "\n";
        // Nothing half made stays: no hidden window, and nothing to present into.
        close_window();
        window_failed_ = true;
        return false;
    }
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    return true;
}

// Its texture and renderer first.
void WindowHost::close_window() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void WindowHost::end_program(int status) {
    std::lock_guard lock(mutex_);
    if (!ending_) ending_ = status;
    program_wake_.notify_all();
}

void WindowHost::handle(const SDL_Event& event) {
    // Destroyed from outside, the window ends the program as closing it does. What is
    // left of it goes at once: SDL would wake this thread through it.
    if (window_lost(event, window_)) {
        close_window();
        window_failed_ = true;
        end_program(0);
        return;
    }
    if (event.type == wake_event_) {
        if (event.user.code != 0) end_program(status_for_signal(event.user.code));
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            end_program(0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) end_program(0);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ != nullptr &&
                keep_size_bounded(window_))
                break;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                redraw_ = true;
            break;
        case SDL_KEYDOWN:
            handle_key(event.key);
            break;
        case SDL_TEXTINPUT:
            // Characters outside ASCII (any byte of a longer UTF-8 sequence) give none.
            for (const char* c = event.text.text; *c != '\0'; ++c) {
                if (auto key = dos_key_for_character(static_cast<unsigned char>(*c)))
                    queue_key(*key);
            }
            break;
        default:
            break;
    }
}

void WindowHost::handle_key(const SDL_KeyboardEvent& key) {
    switch (window_key(key.keysym)) {
        case WindowKey::ToggleFullscreen:
            if (!key.repeat) {
                bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            return;
        case WindowKey::Screenshot:
            if (!key.repeat) {
                screenshot_requested_ = true;
                redraw_ = true;
            }
            return;
        case WindowKey::None:
            break;
    }
    if (auto named = named_key(key.keysym.sym)) queue_key(dos_key(*named));
}

void WindowHost::queue_key(DosKey key) {
    std::lock_guard lock(mutex_);
    keys_.push_back(key);
    program_wake_.notify_all();
}

void WindowHost::present() {
    uint32_t border;
    // A screenshot's unscaled picture is the frame that is drawn now, taken with it:
    // the program may hand over a newer one as soon as the lock is let go.
    std::unique_ptr<machine::Frame> unscaled;
    if (screenshot_requested_) unscaled = std::make_unique<machine::Frame>();
    {
        std::lock_guard lock(mutex_);
        // A redraw of the same frame (the window exposed or resized) needs no upload.
        if (frame_serial_ != presented_serial_) {
            SDL_UpdateTexture(texture_, nullptr, frame_.data(), machine::SCREEN_WIDTH * 4);
            presented_serial_ = frame_serial_;
        }
        border = border_;
        if (unscaled) *unscaled = frame_;
    }
    redraw_ = false;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Placement place = fit_screen(width, height, options_.integer_scale);
    SDL_Rect shown{place.x, place.y, place.width, place.height};
    SDL_Color colour = colour_of(border);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 0xFF);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &shown);
    if (unscaled) {
        screenshot_requested_ = false;
        save_screenshots(*unscaled, shown);
    }
    SDL_RenderPresent(renderer_);
}

void WindowHost::save_screenshots(const machine::Frame& unscaled, const SDL_Rect& shown) {
    std::string error;
    int number = free_screenshot_number();
    std::string name = numbered_name("screen", number);
    if (!write_rgba_png(name, machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, unscaled, error,
                        {Existing::Keep}))
        std::cerr << name << ": cannot be written: " << error << "\n";
    std::vector<uint32_t> scaled(static_cast<size_t>(shown.w) * shown.h);
    if (SDL_RenderReadPixels(renderer_, &shown, SDL_PIXELFORMAT_RGBA32, scaled.data(),
                             shown.w * 4) != 0) {
        std::cerr << "window: cannot read the window back: " << SDL_GetError() << "\n";
        return;
    }
    name = numbered_name("window", number);
    if (!write_rgba_png(name, shown.w, shown.h, scaled, error, {Existing::Keep}))
        std::cerr << name << ": cannot be written: " << error << "\n";
}

}  // namespace host
