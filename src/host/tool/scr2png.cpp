// scr2png: a picture as an indexed PNG in its scene's colours.
#include <cstdio>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/data_files.h"
#include "host/formats/picture_png.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

// The palette to show the picture `in` in: the one named, else its scene's first.
Result<const DacPalette*> palette_for(const std::string& in, const std::string& palette_name) {
    // A name that finds no palette is a fault at once; it never falls back to the scene's palette,
    // which would hide a misspelling.
    if (!palette_name.empty()) {
        if (const DacPalette* palette = find_palette(palette_name)) return palette;
        return Fault{in, unknown_palette_message(palette_name)};
    }
    // Only the last part of the path is looked up, so the same picture gets the same palette from
    // whichever directory it is read. A copy under a name of its own has no scene to go by and
    // needs --palette.
    if (auto scene = scene_palette_for(std::filesystem::path(in).filename().string()))
        return scene->palette;
    return Fault{in,
                 "not one of the twelve pictures, so say which palette to use with --palette NAME"};
}

// The picture is read before a palette is looked for, so an unreadable file is the fault reported
// when both are wrong. Writing comes last, once both are in hand.
Result<void> run_scr2png(const std::string& in, const std::string& out,
                         const std::string& palette_name) {
    auto picture = read_picture_file(in);
    if (!picture) return std::move(picture).fault();
    auto palette = palette_for(in, palette_name);
    if (!palette) return std::move(palette).fault();
    // Of the two stars on the palette, the first opens the Result and the second follows the
    // pointer it holds.
    return write_indexed_png(out, picture_image(*picture, **palette));
}

}  // namespace

void add_scr2png_command(CLI::App& app) {
    struct Options {
        std::string in, out, palette, origin;
    };
    // The options below keep references into this struct and the callback runs after this function
    // has returned, so the callback's copy of the shared pointer is what keeps the struct alive.
    auto options = std::make_shared<Options>();

    auto* scr2png =
        app.add_subcommand("scr2png", "Write a picture as an indexed PNG in its scene's colours");
    add_input_argument(*scr2png, "in", options->in, "the picture", ".scr");
    add_output_argument(*scr2png, "out", options->out, "the PNG to write", {".png"});
    scr2png
        ->add_option(
            "--palette", options->palette,
            "the palette to show it in, e.g. scene1_palettes[4] (default: its scene's first)")
        ->type_name("NAME")
        ->check(palette_name_fault, "", "palette");
    scr2png->callback(
        [options] { exit_with(run_scr2png(options->in, options->out, options->palette)); });
}

}  // namespace host
