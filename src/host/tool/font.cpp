// font build and font dump: a font to and from glyph art.
#include <cstdio>
#include <iostream>

#include "host/formats/data_files.h"
#include "host/formats/file_bytes.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "system/assets/font.h"
#include "system/assets/font_art.h"
#include "system/assets/load_faults.h"

namespace host {

namespace {

Result<void> run_font_build(const std::string& in, const std::string& out) {
    // The write runs only if the art was read without a fault; otherwise that fault is returned
    // and the output file is not touched.
    return read_glyph_art(in).and_then(
        [&](std::vector<uint8_t> font) { return write_file_bytes(out, font); });
}

Result<void> run_font_dump(const std::string& in) {
    auto bytes = read_file_bytes(in);
    if (!bytes) return std::move(bytes).fault();
    // Any file would dump as some glyphs; only the size of a font says it is one.
    if (bytes->size() != FONT_BYTES) {
        return Fault{in, "is " + with_commas(static_cast<long long>(bytes->size())) +
                             " bytes, not a font (a font is " + with_commas(FONT_BYTES) +
                             " bytes)"};
    }
    std::string art = glyph_art(*bytes);
    // Writing by length sends the art out exactly as it is, with no format characters interpreted
    // and no newline added.
    std::fwrite(art.data(), 1, art.size(), stdout);
    return done();
}

}  // namespace

void add_font_command(CLI::App& app) {
    struct Options {
        std::string in, out, palette, origin;
    };
    // The callbacks run during parsing, after this function has returned. Each holds a copy of the
    // shared pointer, which keeps alive the fields that the arguments are bound to.
    auto options = std::make_shared<Options>();

    auto* font =
        app.add_subcommand("font", "Build a font from glyph art, or dump a font as glyph art");
    // Exactly one subcommand must be given, so build and dump can share the field `in` without one
    // overwriting the other's value.
    font->require_subcommand(1);
    auto* build = font->add_subcommand("build", "Compile glyph art into a font file");
    add_input_argument(*build, "src", options->in, "the glyph art", ".txt");
    add_output_argument(*build, "out", options->out, "the font file to write (8,192 bytes)",
                        {".fnt"});
    build->callback([options] { exit_with(run_font_build(options->in, options->out)); });
    auto* dump = font->add_subcommand("dump", "Print a font file as glyph art");
    // Dump takes no output argument, since run_font_dump prints to standard output and the caller
    // redirects it.
    add_input_argument(*dump, "in", options->in, "the font file", ".fnt");
    dump->callback([options] { exit_with(run_font_dump(options->in)); });
}

}  // namespace host
