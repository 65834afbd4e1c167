// pack: the thirteen data files back from what unpack wrote (and a modder edited).
// Everything is converted first; nothing is written unless all of it is sound.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/data_files.h"
#include "host/formats/file_bytes.h"
#include "host/formats/json_names.h"
#include "host/formats/output_set.h"
#include "host/formats/picture_png.h"
#include "host/formats/texts_file.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/mod_files.h"
#include "system/assets/font_art.h"
#include "system/assets/picture_file.h"
#include "system/intro/run_intro.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// What the manifest says of a picture, when there is a manifest and it says it.
struct Remembered {
    std::optional<Origin> origin;
    std::string palette;
    std::string fault;  // what is wrong with it, if anything
};

// A whole number a picture's 16-bit field holds, however the JSON wrote it.
std::optional<int16_t> int16_of(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        if (number <= 32767) return static_cast<int16_t>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number >= -32768 && number <= 32767) return static_cast<int16_t>(number);
    }
    return std::nullopt;
}

// The manifest, when the kit has one.
Result<std::optional<Json>> read_manifest(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return std::optional<Json>{};
    auto bytes = read_file_bytes(path.string());
    if (!bytes) return std::move(bytes).fault();
    // Far more names than unpack writes in any object.
    NameLimit<Json> names(256);
    Json manifest = Json::parse(bytes->begin(), bytes->end(), std::ref(names), false);
    if (!manifest.is_discarded() && !names.fault().empty())
        return Fault{path.string(), names.fault()};
    if (manifest.is_discarded() || !manifest.is_object())
        return Fault{path.string(), "is not the JSON object unpack writes"};
    return std::optional<Json>(std::move(manifest));
}

Remembered remembered(const std::optional<Json>& manifest, const char* picture) {
    Remembered what;
    if (!manifest) return what;
    const auto pictures = manifest->find("pictures");
    if (pictures == manifest->end() || !pictures->is_object()) return what;
    const auto entry = pictures->find(picture);
    if (entry == pictures->end() || !entry->is_object()) return what;
    const auto origin = entry->find("origin");
    if (origin != entry->end()) {
        std::optional<int16_t> x, y;
        if (origin->is_array() && origin->size() == 2) {
            x = int16_of((*origin)[0]);
            y = int16_of((*origin)[1]);
        }
        if (x && y) {
            what.origin = Origin{*x, *y};
        } else {
            what.fault = std::string(picture) + "'s origin is " + ::quoted(origin->dump()) +
                         "; it is [X, Y], each a whole number from -32,768 to 32,767";
        }
    }
    const auto palette = entry->find("png_palette");
    // Anything but a palette's name is refused as one, not passed over.
    if (palette != entry->end())
        what.palette = palette->is_string() ? palette->get<std::string>() : palette->dump();
    return what;
}

Result<NamedBytes> pack_font(const fs::path& directory) {
    return read_glyph_art((directory / FONT_ART_NAME).string())
        .and_then([](std::vector<uint8_t> font) -> Result<NamedBytes> {
            return NamedBytes{FONT_NAME, std::move(font)};
        });
}

// The picture a mod holds already, which a repacked one replaces.
std::optional<Picture> picture_in(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    return read_picture_file(path.string()).value();
}

Result<NamedBytes> pack_picture(const fs::path& directory, int index,
                                const std::optional<Json>& manifest, const fs::path& out) {
    const fs::path path = directory / png_name(index);
    const Remembered memory = remembered(manifest, picture_names[index]);
    if (!memory.fault.empty()) return Fault{(directory / MANIFEST_NAME).string(), memory.fault};
    PictureConversion how;
    const std::vector<NamedPalette> palettes = scene_palettes(scene_of_picture(index));
    how.palette = palettes.front().palette;
    how.palette_name = palettes.front().name;
    if (!memory.palette.empty()) {
        how.palette = find_palette(memory.palette);
        if (how.palette == nullptr) {
            return Fault{(directory / MANIFEST_NAME).string(),
                         std::string(picture_names[index]) +
                             ": png_palette: " + unknown_palette_message(memory.palette)};
        }
        how.palette_name = memory.palette;
    }
    for (const NamedPalette& named : palettes) {
        how.later_palettes.push_back(named.palette);
        how.later_palette_names.push_back(named.name);
    }
    how.existing = picture_in(out / picture_names[index]);
    how.shared_colour_hint =
        "paint in a palette where they differ: scr2png --palette %s writes the picture in it, "
        "and \"png_palette\": \"%s\" for it in manifest.json has pack read it so";
    how.fallback_origin = memory.origin;
    how.origin_required = "manifest.json does not give it either";
    auto bytes = read_file_bytes(path.string());
    if (!bytes) return std::move(bytes).fault();
    bool offset_chunk = false;
    auto picture = picture_from_png(*bytes, how, &offset_chunk);
    if (!picture) return std::move(picture).fault().about(path.string());
    if (!offset_chunk && memory.origin) {
        std::cerr << path.string() << ": note: has no offset chunk (its editor dropped it); took "
                  << "the origin " << picture->origin_x << "," << picture->origin_y << " from "
                  << MANIFEST_NAME << "\n";
    }
    return NamedBytes{picture_names[index], picture_file_bytes(*picture)};
}

// The kit's texts, checked, when they are to go into the mod: when they differ from the
// built-in ones, or when the mod holds texts from before that they must replace.
// Nothing, with `faulty` set, when they are wrong.
std::optional<NamedBytes> pack_texts(const fs::path& directory, const fs::path& out, bool& faulty) {
    const fs::path path = directory / TEXTS_NAME;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) return std::nullopt;
    auto translation = read_texts_file(path.string(), std::cerr);
    if (!translation) {
        faulty = true;
        return std::nullopt;
    }
    if (is_built_in(*translation) && !fs::exists(fs::symlink_status(out / TEXTS_NAME, error)))
        return std::nullopt;
    auto bytes = read_file_bytes(path.string());
    if (!bytes) {
        fail(bytes.fault());
        faulty = true;
        return std::nullopt;
    }
    return NamedBytes{TEXTS_NAME, std::move(*bytes)};
}

int run_pack(const std::string& in, const std::string& out) {
    // Every fault of the kit is said, one line each, before anything is written.
    int faults = 0;
    auto say = [&faults](const Fault& fault) {
        fail(fault);
        ++faults;
    };
    std::optional<Json> manifest;
    if (auto read = read_manifest(fs::path(in) / MANIFEST_NAME)) {
        manifest = std::move(*read);
    } else {
        say(read.fault());
    }
    std::vector<NamedBytes> files;
    auto take = [&](Result<NamedBytes> file) {
        if (file) {
            files.push_back(std::move(*file));
        } else {
            say(file.fault());
        }
    };
    take(pack_font(in));
    for (int index = 0; index < PICTURE_COUNT; ++index)
        take(pack_picture(in, index, manifest, out));
    bool texts_faulty = false;
    if (auto texts = pack_texts(in, out, texts_faulty)) files.push_back(std::move(*texts));
    if (texts_faulty) ++faults;
    if (faults > 0) return 1;

    if (auto written = write_file_set(out, files); !written) return fail(written.fault());
    return 0;
}

}  // namespace

void add_pack_command(CLI::App& app) {
    struct Options {
        std::string in, out;
    };
    auto options = std::make_shared<Options>();
    auto* command = app.add_subcommand(
        "pack",
        "Make the thirteen data files from a directory that unpack wrote: opfont.txt and\n"
        "the twelve PNGs, each pixel by its colour, and texts.json when its texts differ\n"
        "from the built-in ones; nothing is written if any is wrong");
    command->add_option("in", options->in, "the directory unpack wrote")
        ->required()
        ->type_name("DIR")
        ->check(data_directory_fault, "", "directory");
    command->add_option("out", options->out, "the data directory to write (made if needed)")
        ->required()
        ->type_name("DIR");
    command->callback([options] { exit_with(run_pack(options->in, options->out)); });
}

}  // namespace host
