// png2scr: an indexed PNG back into a picture.
#include <iostream>

#include "host/formats/file_bytes.h"
#include "host/formats/indexed_png.h"
#include "host/tool/tool_support.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

int run_png2scr(const std::string& in, const std::string& out, const std::string& origin_text) {
    std::string error;
    auto bytes = read_file_bytes(in, error);
    if (!bytes) return fail(in, "cannot be read: " + error);
    auto result = picture_from_png(*bytes, origin_text, error);
    if (!result) return fail(in, error);
    auto file = picture_file_bytes(*result);
    if (!write_file_bytes(out, file, error)) return fail(out, "cannot be written: " + error);
    return 0;
}

}  // namespace

void add_png2scr_command(CLI::App& app) {
    struct Options {
        std::string in, out, palette, origin;
    };
    auto options = std::make_shared<Options>();

    auto* png2scr = app.add_subcommand(
        "png2scr",
        "Make a picture from an indexed PNG of at most 16 colours (pixel value = palette index)");
    add_input_argument(*png2scr, "in", options->in, "the PNG", ".png");
    add_output_argument(*png2scr, "out", options->out, "the picture to write", {".scr"});
    png2scr->add_option("--origin", options->origin,
                        "X,Y: the picture's logical origin (default: the PNG's offset, else 0,0)");
    png2scr->callback(
        [options] { exit_with(run_png2scr(options->in, options->out, options->origin)); });
}

}  // namespace host
