// The program's constant tables by their names, for traces and for the tools.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/display/adapter.h"

namespace host {

struct NamedPalette {
    std::string name;  // "scene1_palettes[3]"
    const DacPalette* palette;
};
// The 21 scene palettes and the black one.
const std::vector<NamedPalette>& named_palettes();
const DacPalette* find_palette(std::string_view name);
// The index of the picture file `file_name` ("op3002.scr" is 6), if it is one of the twelve.
std::optional<int> picture_index_of(std::string_view file_name);
// The scene, 1 to 5, that shows picture `index`.
int scene_of_picture(int index);
// The palettes scene 1 to 5 shows, in their order ("scene3_palettes[0]" to "[9]").
std::vector<NamedPalette> scene_palettes(int scene);
// The first palette of the scene that shows the picture file `file_name` ("op3002.scr"
// is scene 3's), or nothing for a name that is not one of the twelve.
std::optional<NamedPalette> scene_palette_for(std::string_view file_name);

// The constant table at `table` by its name ("scene1_palettes[3]", "title_text").
std::string table_name(const void* table);

}  // namespace host
