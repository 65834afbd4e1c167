// The window's events: its closing and loss, the signals, and the keys, which are the
// window's own, the player's, or the program's.
#include <csignal>

#include "host/common/program_end.h"
#include "host/window/window_host.h"
#include "host/window/window_loss.h"

namespace host {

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
    if (auto action = window_action(key.keysym)) {
        if (!key.repeat) act(*action);
        return;
    }
    // With Ctrl or Alt, a key is no control of the player's.
    const bool modified = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    if (auto named = named_key(key.keysym.sym)) {
        if (modified) {
            queue_key(dos_key(*named));
        } else {
            key_typed(dos_key(*named));
        }
    }
}

void WindowHost::key_typed(DosKey key) {
    std::optional<PlayerKey> control = player_ != nullptr ? player_key(key) : std::nullopt;
    if (!control) {
        queue_key(key);
        return;
    }
    // Held down, only seeks and frame steps repeat: a switch would flicker on and off.
    const bool switches = control->action != PlayerKeyAction::Control ||
                          control->control == PlayerControl::TogglePause;
    if (key_repeating_ && switches) return;
    switch (control->action) {
        case PlayerKeyAction::Help:
            help_on_ = !help_on_;
            redraw_ = true;
            return;
        case PlayerKeyAction::ToggleSubtitles:
            subtitles_on_ = !subtitles_on_;
            show_message(subtitles_on_ ? "subtitles on" : "subtitles off");
            return;
        case PlayerKeyAction::Control: {
            std::lock_guard lock(mutex_);
            controls_.push_back(control->control);
            program_wake_.notify_all();
        }
            show_message("");
            return;
    }
}

void WindowHost::act(WindowAction action) {
    switch (action) {
        case WindowAction::ToggleFullscreen:
            if (window_ != nullptr) set_fullscreen(!fullscreen_);
            return;
        case WindowAction::Screenshot:
            screenshot_requested_ = true;
            redraw_ = true;
            return;
        case WindowAction::Quit:
            end_program(0);
            return;
        case WindowAction::Interrupt:
            end_program(status_for_signal(SIGINT));
            return;
    }
}

void WindowHost::queue_key(DosKey key) {
    std::lock_guard lock(mutex_);
    keys_.push_back(key);
    program_wake_.notify_all();
}

}  // namespace host
