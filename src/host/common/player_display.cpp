/*
 * Turns clock positions into text and the age of the display into an opacity, with no state kept
 * between calls.
 */
#include "host/common/player_display.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {

std::string clock_text(machine::Cycles at) {
    long tenths = static_cast<long>((std::max<machine::Cycles>(at, 0) * 10) / machine::PIT_HZ);
    char text[32];
    // Tenths are cut, not rounded: 83.46 seconds give 834 tenths, shown as "1:23.4".
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

std::string position_text(machine::Cycles at, machine::Cycles length, bool paused) {
    std::string text = paused ? "PAUSED  " : "";
    return text + clock_text(at) + " / " + clock_text(length);
}

int display_alpha(std::chrono::steady_clock::duration since) {
    if (since < DISPLAY_SHOWN - DISPLAY_FADE) return 255;
    if (since >= DISPLAY_SHOWN) return 0;
    auto left = DISPLAY_SHOWN - since;
    // With 250 ms left of the 500 ms fade this gives 127.
    return static_cast<int>(255 * left / DISPLAY_FADE);
}

}  // namespace host
