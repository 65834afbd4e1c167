// generate: what the build installs beside the programs, made from the programs
// themselves: the manual pages and completions from the command definitions, the
// icons from the default data's font. Hidden from --help; the build runs it.
#include <iostream>

#include "host/formats/file_bytes.h"
#include "host/formats/png_file.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/generated_docs.h"
#include "machine/render.h"
#include "system/assets/font.h"
#include "system/intro/palettes.h"
#include "system/system_state.h"

namespace host {

namespace {

// Views the string's bytes in place, without a copy, and returns the exit status: 0 once written,
// or whatever fail gives for the fault.
int write_text(const std::string& out, const std::string& text) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (auto written = write_file_bytes(out, bytes); !written) return fail(written.fault());
    return 0;
}

// The title's rising-sun emblem, the font's two glyphs, over the horizon of dawn's
// palette: night sky above, the sun and its rays in gold, the sea below. The icon is
// the 16x16 cell drawn in whole pixels of size / 16.
constexpr uint8_t EMBLEM_LEFT = 0x19;
// The right half fills columns 8 to 15 of the cell and the left half columns 0 to 7.
constexpr uint8_t EMBLEM_RIGHT = 0x1A;
constexpr int ICON_CELLS = 16;
// The glyphs are 8 rows high, so the emblem takes rows 4 to 11. The sea starts right below it at
// row 12 and fills the last 4 rows.
constexpr int EMBLEM_TOP = 4;

uint32_t dawn_colour(int entry) {
    return machine::rgba_of(machine::colour_in_block(scene1_palettes.back(), entry));
}

// The size must be a positive multiple of 16, which run_icon checks: below 16 `pixel` would be 0
// and the divisions below would fail. At size 48 a cell is 3 pixels wide, so x 25 falls in column
// 8, the first of the right glyph.
std::vector<uint32_t> draw_icon(int size) {
    const uint32_t sky = dawn_colour(1), sun = dawn_colour(13), sea = dawn_colour(3);
    const int pixel = size / ICON_CELLS;
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        const int row = y / pixel;
        for (int x = 0; x < size; ++x) {
            const int column = x / pixel;
            uint32_t colour = row < EMBLEM_TOP + 8 ? sky : sea;
            if (row >= EMBLEM_TOP && row < EMBLEM_TOP + 8) {
                const GlyphRecord& glyph = font_glyphs[column < 8 ? EMBLEM_LEFT : EMBLEM_RIGHT];
                // The top bit is the leftmost pixel. Column 10 is the third of the right glyph, so
                // its mask is 0x80 >> 2, or 0x20. Unset bits keep the sky colour chosen above.
                if (glyph_row(glyph, row - EMBLEM_TOP) & (0x80 >> (column % 8))) colour = sun;
            }
            icon[static_cast<size_t>(y) * size + x] = colour;
        }
    }
    return icon;
}

Result<void, Faults> run_icon(const DataOptions& data, int size, const std::string& out) {
    if (size < ICON_CELLS || size % ICON_CELLS != 0)
        usage_error("an icon is a whole multiple of 16 pixels wide, not " + std::to_string(size));
    // The order matters: the session binds a machine to the data directories, loading then fills
    // the font that draw_icon reads, and a loading fault returns before any PNG is written.
    Session session(data);
    HOST_TRY(load_presentation());
    return write_rgba_png(out, size, size, draw_icon(size));
}

}  // namespace

void add_generate_command(CLI::App& app) {
    struct Options {
        std::string program, shell, out, data_directory;
        int size = 0;
        DataOptions data;
    };
    // Shared by the callbacks, which run after this function has returned. `app` is captured by
    // reference instead, so it must still exist when parsing runs them.
    auto options = std::make_shared<Options>();
    auto* generate = app.add_subcommand("generate", "Write what the build installs");
    generate->group("");
    generate->require_subcommand(1);

    auto* man = generate->add_subcommand("man", "Write the manual page of intro or intro-tool");
    man->add_option("program", options->program, "intro or intro-tool")->required();
    add_output_argument(*man, "out", options->out, "the page to write", {".1"});
    man->add_option("--data-directory", options->data_directory,
                    "where the default data set is installed")
        ->required();
    man->callback([&app, options] {
        // The page is made when the callback runs, not when the command is defined, so it can also
        // describe commands added to `app` after this one.
        auto page = man_page(app, options->program, options->data_directory);
        // Relies on usage_error not returning, since the page is dereferenced right after; the
        // completion callback does the same with its script.
        if (!page) usage_error("there is no manual page of " + options->program);
        exit_with(write_text(options->out, *page));
    });

    auto* completion = generate->add_subcommand("completion", "Write a shell's completions");
    completion->add_option("shell", options->shell, "bash, zsh or fish")->required();
    completion->add_option("out", options->out, "the script to write")->required();
    completion->callback([&app, options] {
        auto script = completion_script(app, options->shell);
        if (!script) usage_error("no completions are made for " + options->shell);
        exit_with(write_text(options->out, *script));
    });

    auto* icon = generate->add_subcommand("icon", "Draw the icon at one size");
    // Its parse-complete step fills in the default directories when --data is absent, and CLI11
    // runs that before the callback below, so run_icon gets the final list.
    add_data_option(*icon, options->data, Verbose::NotOffered);
    icon->add_option("size", options->size, "its width and height in pixels")->required();
    add_output_argument(*icon, "out", options->out, "the PNG to write", {".png"});
    icon->callback([options] { exit_with(run_icon(options->data, options->size, options->out)); });
}

}  // namespace host
