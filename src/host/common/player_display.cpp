/*
 * Turns player state into words and an opacity, holding no state of its own. Machine cycles become
 * minutes, seconds and tenths, the time since a control becomes an alpha, and one table of
 * controls yields the list for a window or a terminal. The caller chooses the column width when it
 * turns those lines into text.
 */
#include "host/common/player_display.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {

std::string clock_text(machine::Cycles at) {
    // Tenths are cut, not rounded, so 23.49 s gives 234 and reads "0:23.4"; a negative time counts
    // as 0.
    long tenths = static_cast<long>((std::max<machine::Cycles>(at, 0) * 10) / machine::PIT_HZ);
    char text[32];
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
    // At 1750 ms, 250 ms are left, so the alpha is 255 * 250 / 500 = 127.
    auto left = DISPLAY_SHOWN - since;
    return static_cast<int>(255 * left / DISPLAY_FADE);
}

namespace {

struct Control {
    ControlLine line;
    bool window;
    bool terminal;
};

constexpr std::array<Control, 12> CONTROLS = {{
    {{"Space", "pause / resume"}, true, true},
    {{"Left Right", "back / forward 5 s"}, true, true},
    {{"Home", "from the start"}, true, true},
    {{".", "one frame on, paused"}, true, true},
    {{"S", "subtitles on / off"}, true, true},
    {{"F1 ?", "these controls"}, true, true},
    {{"F11 Alt+Enter", "full screen"}, true, false},
    {{"F12", "screenshot"}, true, false},
    {{"Ctrl+Z", "suspend"}, false, true},
    {{"Ctrl+Q", "quit"}, true, true},
    {{"Ctrl+C", "interrupt (status 130)"}, true, true},
    {{"other keys", "to the intro"}, true, true},
}};

}  // namespace

std::vector<ControlLine> control_lines(ControlSet set) {
    std::vector<ControlLine> lines;
    for (const Control& control : CONTROLS) {
        if (set == ControlSet::Window ? control.window : control.terminal)
            lines.push_back(control.line);
    }
    return lines;
}

std::string control_line_text(const ControlLine& line, size_t keys_width) {
    std::string text(line.keys);
    // The larger width wins, so `resize` only pads and keys longer than the column stay whole.
    text.resize(std::max(keys_width, text.size()), ' ');
    return text + "  " + std::string(line.action);
}

}  // namespace host
