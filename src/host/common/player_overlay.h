// What a player shows besides the screen, and when: the display of the time and
// position after a control (with a message, if any), the controls list, the subtitles
// switched on, and the hint at the final wait. The window and the terminal keep one
// each, feed it the player's keys and the final wait, draw what `visible` says, and
// sleep until `next_change`.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/player_display.h"
#include "host/common/player_keys.h"

namespace host {

class PlayerOverlay {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // `player`: with the player's controls; without them only messages are shown.
    PlayerOverlay(PlayerShow show, bool player) : show_(show), player_(player) {}

    // Takes a key's action, `repeated` when the key is held down: true when the host is
    // to carry it out (a control of the player's, or a key of the host's own). The
    // controls list and the subtitles are switched here.
    bool take(KeyAction action, bool repeated, TimePoint now);
    // How many pages the controls list takes: the help key turns them, and closes the
    // list after the last.
    void set_help_pages(int pages) { help_pages_ = std::max(pages, 1); }
    int help_page() const { return help_page_; }
    void close_help() {
        help_on_ = false;
        help_page_ = 0;
    }
    // A line for the person, shown with the display; without the display, nowhere.
    void message(std::string text, TimePoint now);
    // Since when the program waits for its final key; none while it plays.
    void set_awaiting(std::optional<TimePoint> since) { awaiting_since_ = since; }
    // The final wait goes on, from `now` if it had not begun (or a control ended it).
    void awaiting_from(TimePoint now) {
        if (!awaiting_since_) awaiting_since_ = now;
    }

    struct Visible {
        // The position display, and how opaque it is (0 to 255) as it fades.
        bool display = false;
        int alpha = 0;
        // Shown with the display, or alone without the player.
        std::string_view message;
        bool help = false;
        bool hint = false;
        // The subtitles are on: the caption shown now, if any, goes with the picture.
        bool subtitles = false;
        friend bool operator==(const Visible&, const Visible&) = default;
    };
    Visible visible(TimePoint now) const;
    // When what is visible next changes by itself (the display's clock every tenth of
    // a second, its fade when `fades`, the hint coming); none: not before a key.
    std::optional<TimePoint> next_change(TimePoint now, bool fades) const;

    bool osd() const { return show_.osd; }
    bool subtitles() const { return show_.subtitles; }

  private:
    PlayerShow show_;
    bool player_;
    bool help_on_ = false;
    int help_pages_ = 1;
    int help_page_ = 0;
    std::optional<TimePoint> display_since_;
    std::string message_;
    std::optional<TimePoint> awaiting_since_;
};

}  // namespace host
