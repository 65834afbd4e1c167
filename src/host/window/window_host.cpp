#include "host/window/window_host.h"

#include <poll.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "host/common/player_wait.h"
#include "host/common/program_end.h"
#include "host/common/signal_pipe.h"
#include "host/formats/output_file.h"
#include "host/window/display_video.h"
#include "host/window/window_loss.h"
#include "host/window/window_manager.h"

namespace host {

namespace {

constexpr const char* WINDOW_TITLE = "intro";
constexpr auto LOSS_LOOK_EVERY = std::chrono::milliseconds(1000);
constexpr auto LOST_LOOK_EVERY = std::chrono::milliseconds(20);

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

// Runs the signals that stop the program into the window's event queue, and ends the
// process itself when the window's thread does not: a signal not acted on within
// SIGNAL_GRACE, or a call into the display that has not returned within CALL_GRACE
// (SDL waits for the display's answer to some requests, an answer that a window
// destroyed from outside never gets).
class WindowWatch {
  public:
    static constexpr auto SIGNAL_GRACE = std::chrono::seconds(2);
    static constexpr auto CALL_GRACE = std::chrono::seconds(5);

    explicit WindowWatch(uint32_t event_type)
        : pipe_(std::array{SIGINT, SIGTERM, SIGHUP}),
          thread_([this, event_type] { watch(event_type); }) {}
    ~WindowWatch() {
        stopping_ = true;
        pipe_.wake();
        thread_.join();
    }

    // Around a call that may wait for the display.
    class Call {
      public:
        explicit Call(WindowWatch& watch) : watch_(watch) {
            watch_.call_since_ = std::chrono::steady_clock::now().time_since_epoch().count();
            watch_.pipe_.wake();
        }
        ~Call() { watch_.call_since_ = 0; }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

      private:
        WindowWatch& watch_;
    };

  private:
    using Clock = std::chrono::steady_clock;

    void watch(uint32_t event_type) {
        std::optional<int> signalled;
        Clock::time_point signalled_at;
        while (!stopping_) {
            pollfd fd{pipe_.read_fd(), POLLIN, 0};
            const bool timed = signalled || call_since_ != 0;
            if (poll(&fd, 1, timed ? 100 : -1) > 0) {
                if (auto signal_number = pipe_.take()) {
                    SDL_Event event{};
                    event.type = event_type;
                    event.user.code = *signal_number;
                    SDL_PushEvent(&event);
                    if (!signalled) signalled_at = Clock::now();
                    signalled = *signal_number;
                }
            }
            const auto now = Clock::now();
            if (signalled && now - signalled_at >= SIGNAL_GRACE)
                end_now("the window does not answer", status_for_signal(*signalled));
            const auto since = call_since_.load();
            if (since != 0 && now - Clock::time_point(Clock::duration(since)) >= CALL_GRACE)
                end_now("the display does not answer for the window, which may be gone", 0);
        }
    }

    [[noreturn]] static void end_now(const char* why, int status) {
        std::cerr << "window: " << why << "; ending the program\n";
        remove_pending_temporaries();
        std::_Exit(status);
    }

    SignalPipe pipe_;
    std::atomic<bool> stopping_ = false;
    std::atomic<Clock::rep> call_since_ = 0;
    std::thread thread_;
};

Result<std::unique_ptr<WindowHost>> WindowHost::start(const WindowOptions& options) {
    // The host turns signals into the program's end itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    take_over_x_errors();
    HOST_TRY(start_display_video());
    watch_for_window_loss();
    return std::unique_ptr<WindowHost>(new WindowHost(options));
}

WindowHost::WindowHost(const WindowOptions& options)
    : options_(options),
      wake_event_(SDL_RegisterEvents(1)),
      watch_(std::make_unique<WindowWatch>(wake_event_)),
      overlay_(options.show, false) {}

WindowHost::~WindowHost() {
    // A window destroyed from outside is left as it is: SDL would wait for the display
    // to answer for it. The process ends, and the display's connection with it.
    if (lost_) return;
    WindowWatch::Call call(*watch_);
    close_window();
    SDL_Quit();
}

void WindowHost::forget_window() {
    texture_ = nullptr;
    texture_width_ = texture_height_ = 0;
    renderer_ = nullptr;
    window_ = nullptr;
    for (TextLayer* layer : {&display_layer_, &subtitle_layer_, &help_layer_, &hint_layer_})
        layer->forget();
    lost_ = true;
}

// ---- The program's thread ----

WindowHost::Status WindowHost::status_of(const machine::Machine& machine) const {
    Status status;
    status.position = machine.now();
    status.at = std::chrono::steady_clock::now();
    status.awaiting_since = awaiting_since_;
    if (player_ != nullptr) {
        status.length = player_->length();
        status.paused = player_->paused();
        status.caption = player_->captions().showing();
        status.plays = player_->plays();
    }
    return status;
}

void WindowHost::publish(machine::Machine& machine) {
    // On the way to a moment sought, only that moment's screen is shown.
    if (player_ != nullptr && player_->catching_up()) return;
    const machine::Vga& vga = machine.vga();
    const int plays = player_ != nullptr ? player_->plays() : 0;
    const bool new_frame = vga.version() != published_ || plays != published_plays_;
    if (new_frame) machine::render_screen(vga, scratch_);
    Status status = status_of(machine);
    {
        std::lock_guard lock(mutex_);
        // The time moves on by itself: only a change of state is news to the window.
        Status old = status_;
        old.position = status.position;
        old.at = status.at;
        const bool news = new_frame || old != status;
        status_ = status;
        if (plays != published_plays_) new_font_ = OverlayFont::from_loaded_font();
        if (new_frame) {
            frame_ = scratch_;
            border_ = machine::border_colour(vga);
            ++frame_serial_;
        }
        if (!news) return;
    }
    published_ = vga.version();
    published_plays_ = plays;
    wake_window();
}

void WindowHost::wake_window() {
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

void WindowHost::take_keys(machine::Machine& machine) {
    for (DosKey key : keys_) press(machine.keyboard(), key);
    keys_.clear();
}

void WindowHost::take_controls(machine::Machine& machine, std::unique_lock<std::mutex>& lock) {
    while (!controls_.empty()) {
        PlayerControl control = controls_.front();
        controls_.erase(controls_.begin());
        lock.unlock();
        awaiting_since_.reset();
        player_->apply(control);
        publish(machine);
        lock.lock();
    }
}

void WindowHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    machine::PlayerClock* clock = player_ != nullptr ? player_->clock() : nullptr;
    const auto hold_for = player_ != nullptr ? player_->hold_for() : std::nullopt;
    // On the way to a moment sought, time only jumps; nothing is shown or taken.
    if (next_wait_step(machine, clock, deadline).next == WaitNext::Jump) {
        machine.clock().idle_until(deadline);
        return;
    }
    awaiting_since_.reset();
    publish(machine);
    std::unique_lock lock(mutex_);
    for (;;) {
        take_keys(machine);
        if (ending_) throw ProgramEnded{*ending_};
        if (player_ != nullptr && !controls_.empty()) {
            take_controls(machine, lock);
            continue;
        }
        const WaitStep step = next_wait_step(machine, clock, deadline, hold_for);
        if (step.next == WaitNext::Over || step.next == WaitNext::Jump) break;
        if (!step.left) {
            program_wake_.wait(lock);
        } else if (program_wake_.wait_for(lock, *step.left) == std::cv_status::timeout &&
                   step.next == WaitNext::Hold) {
            // Held long enough: the program asks again, and what is around the host looks.
            break;
        }
    }
    lock.unlock();
    machine.clock().idle_until(deadline);
}

void WindowHost::await_key(machine::Machine& machine) {
    if (!awaiting_since_) awaiting_since_ = std::chrono::steady_clock::now();
    publish(machine);
    std::unique_lock lock(mutex_);
    for (;;) {
        take_keys(machine);
        if (machine.keyboard().has_character()) return;
        if (ending_) throw ProgramEnded{*ending_};
        if (player_ != nullptr && !controls_.empty()) {
            take_controls(machine, lock);
            continue;
        }
        program_wake_.wait(lock);
    }
}

// ---- The window's thread ----

bool WindowHost::look_for_loss() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_loss_look_) return false;
    next_loss_look_ = now + LOSS_LOOK_EVERY;
    WindowWatch::Call call(*watch_);
    return window_gone(window_);
}

int WindowHost::run(const std::function<int()>& program) {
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
        wake_window();
    });
    for (;;) {
        SDL_Event event;
        const auto sleep = next_change(std::chrono::steady_clock::now());
        // A look at whether the window is still there, now and then.
        auto wait = sleep;
        if (window_ != nullptr) wait = std::min(wait.value_or(LOSS_LOOK_EVERY), LOSS_LOOK_EVERY);
        // SDL wakes this thread through the window: one destroyed from outside wakes it
        // no more, and it looks for the program's end itself.
        if (lost_) wait = std::min(wait.value_or(LOST_LOOK_EVERY), LOST_LOOK_EVERY);
        int got = wait ? SDL_WaitEventTimeout(&event, static_cast<int>(wait->count()))
                       : SDL_WaitEvent(&event);
        if (got != 0) {
            do handle(event);
            while (SDL_PollEvent(&event) != 0);
        } else if (!wait) {
            std::cerr << "window: " << SDL_GetError() << "\n";
            end_program(1);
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
        if (new_frame && window_ == nullptr && !window_failed_) {
            WindowWatch::Call call(*watch_);
            if (!open_window()) end_program(lost_ ? 0 : 1);
        }
        if (window_ != nullptr && look_for_loss()) {
            // Destroyed from outside before it was shown, or unseen: as closing it.
            forget_window();
            window_failed_ = true;
            end_program(0);
            continue;
        }
        if (window_ != nullptr && (new_frame || redraw_ || sleep)) present();
    }
    program_thread.join();
    // The window goes as soon as the program ends.
    if (!lost_) {
        WindowWatch::Call call(*watch_);
        close_window();
    }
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
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, flags);
    std::optional<DisplayHold> hold;
    if (window_ != nullptr) hold.emplace(window_);
    if (window_ != nullptr && window_gone(window_)) {
        // Destroyed from outside before it was held: as closing it.
        forget_window();
        window_failed_ = true;
        return false;
    }
    if (window_ != nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // Asked for by name, the software renderer draws into the window itself too,
        // not through an OpenGL surface that the processor would draw again.
        const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (named != nullptr && std::string_view(named) == "software" &&
            SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    // Showing it waits for the window manager, which is not served while held.
    hold.reset();
    if (renderer_ == nullptr && window_ != nullptr && window_gone(window_)) {
        // Destroyed from outside before it was shown: as closing it.
        forget_window();
        window_failed_ = true;
        return false;
    }
    if (renderer_ == nullptr) {
        std::cerr << "window: cannot be opened: " << SDL_GetError() << "\n";
        // Nothing half made stays: no hidden window, and nothing to present into.
        close_window();
        window_failed_ = true;
        return false;
    }
    SDL_RendererInfo info{};
    keeps_contents_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";
    // Smaller than the picture at its own size, the picture loses rows and columns and
    // the controls list does not fit: a window manager keeps it at least that large.
    SDL_SetWindowMinimumSize(window_, ASPECT_WIDTH, ASPECT_HEIGHT);
    SDL_ShowWindow(window_);
    if (options_.fullscreen) set_fullscreen(true);
    SDL_StartTextInput();
    return true;
}

// Its textures and renderer first.
void WindowHost::close_window() {
    release_text_layers();
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    texture_width_ = texture_height_ = 0;
    renderer_ = nullptr;
    window_ = nullptr;
}

void WindowHost::release_text_layers() {
    for (TextLayer* layer : {&display_layer_, &subtitle_layer_, &help_layer_, &hint_layer_})
        layer->release();
}

void WindowHost::end_program(int status) {
    std::lock_guard lock(mutex_);
    if (!ending_) ending_ = status;
    program_wake_.notify_all();
}

}  // namespace host
