/*
 * Keeps the times at which the display and the final wait began, and works out from them what
 * shows at a given moment and when that next changes. Keys change the state through `take`, whose
 * result tells the host whether it has work left to do. The caller passes in the time, so no clock
 * is read here.
 */
#include "host/common/player_overlay.h"

#include <algorithm>

namespace host {

namespace {

// The position is shown in tenths of a second, so a faster redraw would show nothing new.
constexpr auto CLOCK_EVERY = std::chrono::milliseconds(100);
constexpr auto FADE_EVERY = std::chrono::milliseconds(33);

}  // namespace

bool PlayerOverlay::take(KeyAction action, bool repeated, TimePoint now) {
    if (repeated && !action_repeats(action)) return false;
    switch (action) {
        case KeyAction::Help:
            // With three pages, successive presses show the first, second and third, and the
            // fourth closes the list.
            if (help_on_ && help_page_ + 1 < help_pages_) {
                ++help_page_;
            } else {
                help_on_ = !help_on_;
                help_page_ = 0;
            }
            return false;
        case KeyAction::ToggleSubtitles:
            show_.subtitles = !show_.subtitles;
            message(show_.subtitles ? "subtitles on" : "subtitles off", now);
            return false;
        case KeyAction::TogglePause:
        case KeyAction::Back:
        case KeyAction::Forward:
        case KeyAction::Restart:
        case KeyAction::FrameStep:
            // The empty message clears an older one and starts the display's time again.
            message("", now);
            // The control ends the final wait, so the hint's delay counts from the start when the
            // wait goes on.
            awaiting_since_.reset();
            return true;
        case KeyAction::ToggleFullscreen:
        case KeyAction::Screenshot:
        case KeyAction::Suspend:
        case KeyAction::Quit:
        case KeyAction::Interrupt:
            return true;
    }
    return false;
}

void PlayerOverlay::message(std::string text, TimePoint now) {
    message_ = std::move(text);
    display_since_ = now;
}

PlayerOverlay::Visible PlayerOverlay::visible(TimePoint now) const {
    Visible shown;
    shown.subtitles = show_.subtitles;
    if (!show_.osd) return shown;
    if (display_since_ && now - *display_since_ < DISPLAY_SHOWN) {
        shown.display = player_;
        shown.alpha = display_alpha(now - *display_since_);
        // This is a view into `message_`, so it holds only until the next message is set.
        shown.message = message_;
    }
    shown.help = player_ && help_on_;
    shown.hint = player_ && awaiting_since_ && now - *awaiting_since_ >= HINT_AFTER;
    return shown;
}

std::optional<PlayerOverlay::TimePoint> PlayerOverlay::next_change(TimePoint now,
                                                                   bool fades) const {
    if (!show_.osd) return std::nullopt;
    std::optional<TimePoint> next;
    auto sooner = [&](TimePoint at) { next = next ? std::min(*next, at) : at; };
    if (display_since_ && now - *display_since_ < DISPLAY_SHOWN) {
        const auto gone = *display_since_ + DISPLAY_SHOWN;
        const bool fading = now - *display_since_ >= DISPLAY_SHOWN - DISPLAY_FADE;
        if (player_) sooner(now + (fades && fading ? FADE_EVERY : CLOCK_EVERY));
        if (fades && fading) sooner(now + FADE_EVERY);
        // The end of the display caps the clock's step: 1950 ms in and without fades, the next
        // change is at 2000 ms, not 2050.
        sooner(gone);
    }
    // Once the hint has come it asks for no more wakes.
    if (player_ && awaiting_since_ && now < *awaiting_since_ + HINT_AFTER)
        sooner(*awaiting_since_ + HINT_AFTER);
    return next;
}

}  // namespace host
