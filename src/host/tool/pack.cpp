// pack: the thirteen data files back from what unpack wrote (and a modder edited).
// Everything is converted first; nothing is written unless all of it is sound.
#include <filesystem>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/data_files.h"
#include "host/formats/file_bytes.h"
#include "host/formats/kit_manifest.h"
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

// The manifest, when the kit has one.
Result<KitManifest> read_manifest(const fs::path& path) {
    // A kit without a manifest is no fault: the empty one returned here has no entry for any
    // picture, so each takes its scene's first palette.
    std::error_code error;
    if (!fs::exists(path, error)) return KitManifest{};
    auto bytes = read_file_bytes(path.string());
    if (!bytes) return std::move(bytes).fault();
    return parse_kit_manifest(*bytes);
}

// Reads the glyph art and names the bytes as the data file they become. `and_then` runs only when
// the art was read; otherwise its fault is passed on.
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

// Settles the palette first, then gathers what the conversion may need, and only then reads the
// PNG. It returns at the first fault, so one picture gives one at most, while `run_pack` goes on
// to the next.
Result<NamedBytes> pack_picture(const fs::path& directory, int index, const KitManifest& manifest,
                                const fs::path& out) {
    const fs::path path = directory / png_name(index);
    // The manifest is keyed by the data file's name, not the PNG's: op2001.png is looked up as
    // op2001.scr. A picture without an entry gets an empty one, which asks for nothing.
    const auto entry = manifest.find(picture_names[index]);
    const ManifestPicture memory = entry == manifest.end() ? ManifestPicture{} : entry->second;
    // A fault in one picture's entry is kept in that entry and only comes out here, so it does not
    // stop the other pictures from being checked.
    if (!memory.fault.empty()) return Fault{(directory / MANIFEST_NAME).string(), memory.fault};
    PictureConversion how;
    const std::vector<NamedPalette> palettes = scene_palettes(scene_of_picture(index));
    // The scene's first palette is the default, so `scene_palettes` must give at least one.
    how.palette = palettes.front().palette;
    how.palette_name = palettes.front().name;
    // A palette named in the manifest replaces the default. It is looked up by name alone, so it
    // need not be one of this scene's; an unknown name is a fault of the manifest, not of the PNG.
    if (!memory.palette.empty()) {
        how.palette = find_palette(memory.palette);
        if (how.palette == nullptr) {
            return Fault{(directory / MANIFEST_NAME).string(),
                         std::string(picture_names[index]) +
                             ": png_palette: " + unknown_palette_message(memory.palette)};
        }
        how.palette_name = memory.palette;
    }
    // All of the scene's palettes go in, the first one included. The two lists run in parallel, so
    // a palette and its name must be added together.
    for (const NamedPalette& named : palettes) {
        how.later_palettes.push_back(named.palette);
        how.later_palette_names.push_back(named.name);
    }
    // Read from the output directory while it still holds the earlier files; `run_pack` writes
    // there only after every picture has been through here.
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
    // Said only when the PNG lacks the chunk and the manifest gave an origin. It is a note and not
    // a fault: the picture is still packed.
    if (!offset_chunk && memory.origin) {
        std::cerr << path.string() << ": note: has no offset chunk (its editor dropped it); took "
                  << "the origin " << picture->origin_x << "," << picture->origin_y << " from "
                  << MANIFEST_NAME << "\n";
    }
    return NamedBytes{picture_names[index], picture_file_bytes(*picture)};
}

// The kit's texts, checked, when they are to go into the mod: when they differ from the
// built-in ones, or when the mod holds texts from before that they must replace; else
// nothing.
Result<std::optional<NamedBytes>, Faults> pack_texts(const fs::path& directory,
                                                     const fs::path& out) {
    using Packed = std::optional<NamedBytes>;
    // There are two ways to give no file: a fault, or an empty optional, which means that there is
    // nothing to write and nothing wrong.
    const fs::path path = directory / TEXTS_NAME;
    std::error_code error;
    // `symlink_status` looks at the link itself, so a link that leads nowhere counts as present
    // and goes on to be read, where `exists` on the path would take it for a missing file.
    if (!fs::exists(fs::symlink_status(path, error))) return Packed();
    auto translation = read_texts_file(path.string());
    if (!translation) return std::move(translation).fault();
    if (is_built_in(*translation) && !fs::exists(fs::symlink_status(out / TEXTS_NAME, error)))
        return Packed();
    // The translation parsed above serves only as the check and the comparison. What is packed is
    // the file's own bytes, so its layout stays as the modder left it.
    auto bytes = read_file_bytes(path.string());
    if (!bytes) return std::move(bytes).fault();
    return Packed(NamedBytes{TEXTS_NAME, std::move(*bytes)});
}

int run_pack(const std::string& in, const std::string& out) {
    // Every fault of the kit is said, one line each, before anything is written.
    bool faulty = false;
    // Generic because it is given both a single Fault and the Faults of the texts. It sets the
    // flag and lets the work go on.
    auto say = [&faulty](const auto& faults) {
        fail(faults);
        faulty = true;
    };
    KitManifest manifest;
    const fs::path manifest_path = fs::path(in) / MANIFEST_NAME;
    if (auto read = read_manifest(manifest_path)) {
        manifest = std::move(*read);
    } else {
        // The manifest stays empty after this, so the pictures are still checked, but against
        // their default palettes.
        say(std::move(read).fault().about(manifest_path.string()));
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
    // `*texts` is the optional inside the result and `**texts` the file inside that, so texts that
    // need no packing add nothing and say nothing.
    if (auto texts = pack_texts(in, out); !texts) {
        say(texts.fault());
    } else if (*texts) {
        files.push_back(std::move(**texts));
    }
    // The one gate between converting and writing: past it, `files` holds the font, every picture
    // and perhaps the texts.
    if (faulty) return 1;

    if (auto written = write_file_set(out, files); !written) return fail(written.fault());
    // Left by an earlier pack that was stopped, into this directory or making it.
    const fs::path named = fs::path(out).lexically_normal();
    // A path with a slash at its end has no file name: "mods/mine/" gives "mods/mine" through
    // `parent_path`, and "mods/mine" is used as it is. Either way the lookup beside the directory
    // is for "mine" in "mods".
    const fs::path target = named.has_filename() ? named : named.parent_path();
    note_leftovers(std::cerr, leftovers_in(out));
    note_leftovers(std::cerr,
                   leftovers_in(target.parent_path().string(), target.filename().string()));
    return 0;
}

}  // namespace

void add_pack_command(CLI::App& app) {
    struct Options {
        std::string in, out;
    };
    // CLI11 keeps references to `in` and `out` and fills them during the parse, after this
    // function has returned. The copy of the pointer held by the callback keeps them alive until
    // then.
    auto options = std::make_shared<Options>();
    auto* command = app.add_subcommand(
        "pack",
        "Make the thirteen data files from a directory that unpack wrote: opfont.txt and\n"
        "the twelve PNGs, each pixel by its colour, and texts.json when its texts differ\n"
        "from the built-in ones; nothing is written if any is wrong");
    // Names without dashes make positional arguments, taken in the order they are added: "pack kit
    // mod" reads kit and writes mod. Only the first is checked as a directory, since the second
    // may not exist yet.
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
