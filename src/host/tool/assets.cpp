// scr2png, png2scr and font: converting the data set's files to and from what an
// image editor or a text editor reads.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/file_bytes.h"
#include "host/formats/indexed_png.h"
#include "host/tool/tool_support.h"
#include "machine/render.h"
#include "system/assets/font_art.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

// Returns the exit status along with printing the message, so a command can report and stop in one
// `return fail(...)`.
int fail(const std::string& path, const std::string& message) {
    std::cerr << path << ": " << message << "\n";
    return 1;
}

// Reads, parses and chooses the palette before touching `out`, so a fault in the input or the
// palette name leaves the output file as it was.
int run_scr2png(const std::string& in, const std::string& out, const std::string& palette_name) {
    std::string error;
    auto bytes = read_file_bytes(in, error);
    if (!bytes) return fail(in, "cannot be read: " + error);
    auto picture = parse_picture_file(*bytes, error);
    if (!picture) return fail(in, error);

    const DacPalette* palette = nullptr;
    // A palette named by the user goes before the one the file name implies. An empty name means
    // that --palette was not given.
    if (!palette_name.empty()) {
        palette = find_palette(palette_name);
        if (palette == nullptr) {
            return fail(
                in,
                "there is no palette \"" + palette_name +
                    "\"; try scene1_palettes[0] to [7], "
                    "scene2_palette, scene3_palettes[0] to [9], scene4_palette or scene5_palette");
        }
    } else if (auto scene = scene_palette_for(std::filesystem::path(in).filename().string())) {
        // The lookup used the bare file name, so the directory does not matter, but a renamed
        // picture needs --palette.
        palette = scene->palette;
    } else {
        return fail(
            in, "not one of the twelve pictures, so say which palette to use with --palette NAME");
    }

    IndexedImage image;
    // A byte of a row covers eight pixels across: 40 bytes make a width of 320.
    image.width = picture->row_bytes * 8;
    image.height = picture->rows;
    image.indexes = picture_values(*picture);
    // The palette is a flat run of three components per entry, so entry 5 is read from 15, 16 and
    // 17. Exactly 16 entries go into the PNG, in order, so a pixel's value stays its palette
    // index.
    for (int entry = 0; entry < 16; ++entry) {
        image.palette.push_back({machine::widen_component((*palette)[3 * entry]),
                                 machine::widen_component((*palette)[3 * entry + 1]),
                                 machine::widen_component((*palette)[3 * entry + 2])});
    }
    // Kept in the PNG so that png2scr can find the origin again when it is given no --origin.
    image.origin = std::array<int32_t, 2>{picture->origin_x, picture->origin_y};
    if (!write_indexed_png(out, image, error)) return fail(out, "cannot be written: " + error);
    return 0;
}

// `origin_text` goes on unparsed, empty when --origin is absent. A refusal is reported against the
// input file, even if the origin was at fault.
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

int run_font_build(const std::string& in, const std::string& out) {
    std::string error;
    auto bytes = read_file_bytes(in, error);
    if (!bytes) return fail(in, "cannot be read: " + error);
    // The view reads the file's bytes in place, so `bytes` has to live until the compilation is
    // done.
    auto font = compile_glyph_art(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error);
    if (!font) return fail(in, error);
    if (!write_file_bytes(out, *font, error)) return fail(out, "cannot be written: " + error);
    return 0;
}

int run_font_dump(const std::string& in) {
    std::string error;
    auto bytes = read_file_bytes(in, error);
    if (!bytes) return fail(in, "cannot be read: " + error);
    std::string art = glyph_art(*bytes);
    // Written by its length and with nothing added, so that output sent to a file holds just the
    // art.
    std::fwrite(art.data(), 1, art.size(), stdout);
    return 0;
}

}  // namespace

// Registers the commands without running them; the callbacks run when the command line is parsed.
void add_asset_commands(CLI::App& app) {
    struct Options {
        std::string in, out, palette, origin;
    };
    // CLI11 fills these strings by reference during parsing, after this function has returned. The
    // copies of the pointer in the callbacks keep them alive; a local Options would be gone by
    // then. The commands share the one set, so `in` and `out` are bound several times.
    auto options = std::make_shared<Options>();

    auto* scr2png =
        app.add_subcommand("scr2png", "Write a picture as an indexed PNG in its scene's colours");
    scr2png->add_option("in", options->in, "the picture (.scr)")->required();
    scr2png->add_option("out", options->out, "the PNG to write")->required();
    scr2png->add_option(
        "--palette", options->palette,
        "the palette to show it in, e.g. scene1_palettes[4] (default: its scene's first)");
    scr2png->callback(
        [options] { exit_with(run_scr2png(options->in, options->out, options->palette)); });

    auto* png2scr = app.add_subcommand(
        "png2scr",
        "Make a picture from an indexed PNG of at most 16 colours (pixel value = palette index)");
    png2scr->add_option("in", options->in, "the PNG")->required();
    png2scr->add_option("out", options->out, "the picture (.scr) to write")->required();
    png2scr->add_option("--origin", options->origin,
                        "X,Y: the picture's logical origin (default: the PNG's offset, else 0,0)");
    png2scr->callback(
        [options] { exit_with(run_png2scr(options->in, options->out, options->origin)); });

    auto* font =
        app.add_subcommand("font", "Build a font from glyph art, or dump a font as glyph art");
    // `font` does nothing by itself: exactly one of build and dump has to follow.
    font->require_subcommand(1);
    auto* build = font->add_subcommand("build", "Compile glyph art into a font file");
    build->add_option("src", options->in, "the glyph art")->required();
    build->add_option("out", options->out, "the font file to write (8,192 bytes)")->required();
    build->callback([options] { exit_with(run_font_build(options->in, options->out)); });
    auto* dump = font->add_subcommand("dump", "Print a font file as glyph art");
    dump->add_option("in", options->in, "the font file")->required();
    dump->callback([options] { exit_with(run_font_dump(options->in)); });
}

}  // namespace host
