// What a player shows a person besides the screen, in words: the on-screen display
// after a control, the controls overlay and the hint at the final wait. Every host
// shows the same texts, each in its own way.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/pit.h"

namespace host {

// What a player lays over or beside the screen.
struct PlayerShow {
    // The display after a control, the controls overlay and the hint at the final wait.
    bool osd = true;
    bool subtitles = false;
};

// How long the display stays after a control, and how long it takes to fade.
inline constexpr auto DISPLAY_SHOWN = std::chrono::milliseconds(2000);
inline constexpr auto DISPLAY_FADE = std::chrono::milliseconds(500);
// How long the final wait lasts before the hint appears.
inline constexpr auto HINT_AFTER = std::chrono::milliseconds(3000);
inline constexpr std::string_view KEY_HINT = "press a key";

// "0:23.4"
std::string clock_text(machine::Cycles at);
// "0:23.4 / 1:04.2", with "PAUSED" in front when paused.
std::string position_text(machine::Cycles at, machine::Cycles length, bool paused);
// How opaque the display is `since` it was shown: 255, then fading to 0.
int display_alpha(std::chrono::steady_clock::duration since);

}  // namespace host
