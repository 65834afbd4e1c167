// The window's events: its closing and loss, the signals, and the keys, which are the
// window's own, the player's, or the program's.
#include <csignal>

#include "host/common/program_end.h"
#include "host/window/window_host.h"
#include "host/window/window_loss.h"

namespace host {

void WindowHost::handle(const SDL_Event& event) {
    // Destroyed from outside, the window ends the program as closing it does. Nothing
    // more is drawn into it or asked of it: SDL would wait for the display's answer.
    if (window_lost(event, window_)) {
        forget_window();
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
                    key_typed(*key);
            }
            break;
        default:
            break;
    }
}

void WindowHost::handle_key(const SDL_KeyboardEvent& key) {
    // The text a held key types comes after its repeated press.
    key_repeating_ = key.repeat != 0;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const std::optional<NamedKey> named = named_key(key.keysym.sym);
    const SDL_Keycode code = key.keysym.sym;
    // Without Ctrl or Alt, a key that types comes again as text input.
    const bool chord = (ctrl || alt) && code > ' ' && code < 0x7F;
    if (!named && !chord) return;
    KeyPress press{named, named ? '\0' : static_cast<char>(code), ctrl, alt};
    if (auto action = key_action(press, KeyHost::Window, player_ != nullptr)) {
        act(*action);
        return;
    }
    if (named) queue_key(dos_key(*named));
}

void WindowHost::key_typed(DosKey key) {
    if (auto action = key_action(key_press_of(key), KeyHost::Window, player_ != nullptr)) {
        act(*action);
        return;
    }
    queue_key(key);
}

void WindowHost::act(KeyAction action) {
    redraw_ = true;
    if (!overlay_.take(action, key_repeating_, std::chrono::steady_clock::now())) return;
    switch (action) {
        case KeyAction::ToggleFullscreen:
            if (window_ != nullptr) set_fullscreen(!fullscreen_);
            return;
        case KeyAction::Screenshot:
            screenshot_requested_ = true;
            return;
        case KeyAction::Quit:
            end_program(0);
            return;
        case KeyAction::Interrupt:
            end_program(status_for_signal(SIGINT));
            return;
        default:
            break;
    }
    if (auto control = player_control(action)) {
        std::lock_guard lock(mutex_);
        controls_.push_back(*control);
        program_wake_.notify_all();
    }
}

void WindowHost::queue_key(DosKey key) {
    std::lock_guard lock(mutex_);
    keys_.push_back(key);
    program_wake_.notify_all();
}

}  // namespace host
