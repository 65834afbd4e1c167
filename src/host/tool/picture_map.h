// A picture's map for modders: the picture in its scene's colours, enlarged, with each
// rectangle that the timeline cuts from it outlined, numbered and explained beneath
// (its frames, their moments, where they land), drawn in our own font.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/overlay_text.h"
#include "host/tool/timeline_survey.h"
#include "system/assets/pictures.h"
#include "system/display/adapter.h"

namespace host {

struct MapImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // RGBA
};

// What picture `index` is for, in a few words: "scene 1 frame picture".
const char* picture_role(int index);

MapImage draw_picture_map(int index, const Picture& picture, const DacPalette& palette,
                          const PictureUse& use, const OverlayFont& font);

}  // namespace host
