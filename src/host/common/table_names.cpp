/*
 * Gives names to palettes, pictures and texts, and finds them again by name or by address. One
 * list of named palettes serves the lookups by name, by scene and by address, so a palette added
 * there is known to each of them.
 */
#include "host/common/table_names.h"

#include "system/assets/pictures.h"
#include "system/intro/palettes.h"
#include "system/system_state.h"
#include "system/text/texts.h"

namespace host {

const std::vector<NamedPalette>& named_palettes() {
    // Built on the first call and kept. It holds pointers, so callers see a palette's present
    // colours.
    static const std::vector<NamedPalette> palettes = [] {
        std::vector<NamedPalette> all;
        for (size_t k = 0; k < scene1_palettes.size(); ++k) {
            all.push_back({"scene1_palettes[" + std::to_string(k) + "]", &scene1_palettes[k]});
        }
        all.push_back({"scene2_palette", &scene2_palette});
        for (size_t k = 0; k < scene3_palettes.size(); ++k) {
            all.push_back({"scene3_palettes[" + std::to_string(k) + "]", &scene3_palettes[k]});
        }
        all.push_back({"scene4_palette", &scene4_palette});
        all.push_back({"scene5_palette", &scene5_palette});
        all.push_back({"black_palette", &black_palette});
        return all;
    }();
    return palettes;
}

const DacPalette* find_palette(std::string_view name) {
    for (const NamedPalette& named : named_palettes()) {
        if (named.name == name) return named.palette;
    }
    return nullptr;
}

// The match is exact, including upper and lower case.
std::optional<int> picture_index_of(std::string_view file_name) {
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        if (file_name == picture_names[index]) return index;
    }
    return std::nullopt;
}

int scene_of_picture(int index) {
    // Pictures 0-2 are scene 1's, 3-4 scene 2's, 5-6 scene 3's, 7-8 scene 4's, 9-11 scene 5's.
    static constexpr int SCENE_OF_PICTURE[PICTURE_COUNT] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    // `index` must be 0 to PICTURE_COUNT - 1. If that count grew without the table, the new
    // entries would be 0, which is no scene.
    return SCENE_OF_PICTURE[index];
}

std::vector<NamedPalette> scene_palettes(int scene) {
    // Without the plural or index, the prefix fits both forms: "scene1_palette" finds every
    // scene1_palettes[k], "scene2_palette" just the one. An unknown scene gives an empty list.
    const std::string prefix = "scene" + std::to_string(scene) + "_palette";
    std::vector<NamedPalette> palettes;
    for (const NamedPalette& named : named_palettes()) {
        if (named.name.starts_with(prefix)) palettes.push_back(named);
    }
    return palettes;
}

std::optional<NamedPalette> scene_palette_for(std::string_view file_name) {
    auto index = picture_index_of(file_name);
    if (!index) return std::nullopt;
    // The first palette stands for the scene: picture 6 belongs to scene 3 and gets
    // scene3_palettes[0]. front() needs the list to have an entry for every scene in the picture
    // table.
    return scene_palettes(scene_of_picture(*index)).front();
}

// Compares addresses only, so a copy of a table is not recognised.
std::string table_name(const void* table) {
    if (table == identity_palette_registers.data()) return "identity_palette_registers";
    for (const NamedPalette& named : named_palettes()) {
        if (table == named.palette->data()) return named.name;
    }
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        // A replaced text keeps its built-in name. Empty replacements are passed over, since
        // data() of an empty container is no address to match.
        if (table == built_in_texts[i].bytes ||
            (!replaced_texts[i].empty() && table == replaced_texts[i].data()))
            return std::string(built_in_texts[i].name);
    }
    // A fixed word instead of the address, which could differ from run to run and make equal
    // traces differ.
    return "unnamed_table";
}

}  // namespace host
