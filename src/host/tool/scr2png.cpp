// scr2png: a picture as an indexed PNG in its scene's colours.
#include <cstdio>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/file_bytes.h"
#include "host/formats/picture_png.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

int run_scr2png(const std::string& in, const std::string& out, const std::string& palette_name) {
    auto bytes = read_file_bytes(in);
    if (!bytes) return fail(bytes.fault());
    std::string error;
    auto picture = parse_picture_file(*bytes, error);
    if (!picture) return fail(in, error);

    const DacPalette* palette = nullptr;
    if (!palette_name.empty()) {
        palette = find_palette(palette_name);
        if (palette == nullptr) return fail(in, unknown_palette_message(palette_name));
    } else if (auto scene = scene_palette_for(std::filesystem::path(in).filename().string())) {
        palette = scene->palette;
    } else {
        return fail(
            in, "not one of the twelve pictures, so say which palette to use with --palette NAME");
    }
    const IndexedImage image = picture_image(*picture, *palette);
    if (auto written = write_indexed_png(out, image); !written) return fail(written.fault());
    return 0;
}

}  // namespace

void add_scr2png_command(CLI::App& app) {
    struct Options {
        std::string in, out, palette, origin;
    };
    auto options = std::make_shared<Options>();

    auto* scr2png =
        app.add_subcommand("scr2png", "Write a picture as an indexed PNG in its scene's colours");
    add_input_argument(*scr2png, "in", options->in, "the picture", ".scr");
    add_output_argument(*scr2png, "out", options->out, "the PNG to write", {".png"});
    scr2png
        ->add_option(
            "--palette", options->palette,
            "the palette to show it in, e.g. scene1_palettes[4] (default: its scene's first)")
        ->type_name("NAME");
    scr2png->callback(
        [options] { exit_with(run_scr2png(options->in, options->out, options->palette)); });
}

}  // namespace host
