// The crane, the story's bird, drawn the same way wherever it appears: long neck stretched
// forward, a small head with a beak and (where the scene's palette has a red) a crown, black
// wingtips and legs trailing behind. The wings are laid out in three dimensions and seen a
// little from the side, so one elevation angle gives the whole wingbeat, from raised high to
// swept down.
#pragma once

#include <cstdint>

#include "raster.h"

namespace picture_art {

struct CraneColours {
    uint8_t plumage;  // body and the near wing
    uint8_t shade;    // the far wing and the inner edge of the near one
    uint8_t tips;     // wingtips and tail
    uint8_t neck;
    uint8_t legs;
    uint8_t beak;
    int crown = -1;  // a palette entry, or none
};

struct CraneFlight {
    Point at;          // the middle of the body
    double scale = 1;  // 1 gives a body 18 pixels long and wings of 30
    double wing = 0;   // elevation of the wings in degrees: up positive
    bool facing_right = true;
    double tilt = 0.35;  // how far the camera looks from below: the near wing drops this much
    double pitch = 0;    // degrees, the beak up positive: a crane lifting off climbs steeply
};

void draw_flying_crane(Canvas& c, const CraneFlight& flight, const CraneColours& colours);

}  // namespace picture_art
