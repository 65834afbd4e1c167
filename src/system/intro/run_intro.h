// The program's frame: read every data file, raise the timer and enter mode 0Dh, play
// the timeline, wait for a key, and put the display and the timer back.
#pragma once

#include <cstdint>

inline constexpr const char* FONT_NAME = "opfont.fnt";

// Reads the font and the twelve pictures and checks that every frame picture holds
// what the timeline cuts from it. False when `load_faults` has any entry.
[[nodiscard]] bool load_data();
// After a successful load: the timer raised, mode 0Dh with every colour black, and the
// whole timeline played, up to its last frame. What run_intro plays, for the tools
// that watch or record the presentation without its ending.
void play_to_last_frame();
// 0 after the presentation, 1 when the data could not be used (nothing was touched).
[[nodiscard]] int16_t run_intro();
