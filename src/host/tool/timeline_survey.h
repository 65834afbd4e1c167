// What the timeline does with each picture, and when: found by playing it on the
// virtual clock and watching its steps, so it never differs from what plays.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "system/assets/pictures.h"

namespace host {

// One copy of a rectangle out of a frame picture onto the screen.
struct Cut {
    int frame;  // 1 for the picture's first copy, and on
    machine::Cycles at;
    int16_t to_x, to_y;  // logical coordinates of its top left on the screen
};

// A rectangle of a frame picture, in logical coordinates, with every copy of it.
struct CutArea {
    int16_t x, y, width, height;
    std::vector<Cut> cuts;
};

struct PictureUse {
    std::vector<machine::Cycles> drawn_whole;  // when the picture is drawn whole
    std::vector<CutArea> areas;                // in the order first cut
};

using TimelineSurvey = std::array<PictureUse, PICTURE_COUNT>;

// Plays the presentation on the bound machine's virtual clock, its data loaded.
TimelineSurvey survey_timeline(const machine::Machine& machine);

}  // namespace host
