// Where a step reads and writes, in pixels: on the screen (x 0 to 319) or in a
// picture (from its top left, as its PNG shows it). The operations move whole bytes,
// so the areas are those bytes' pixels.
#pragma once

#include <optional>

#include "system/display/step_hook.h"

namespace host {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct StepAreas {
    std::optional<int> picture;      // the picture it reads, when it reads one
    std::optional<PixelRect> read;   // in `picture` when there is one, else on the screen
    std::optional<PixelRect> wrote;  // on the screen
};

// The areas `step` names with the pictures loaded now.
StepAreas step_areas(const Step& step);

}  // namespace host
