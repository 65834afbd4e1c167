// png2scr: an indexed PNG back into a picture, each pixel by its colour.
#include <filesystem>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/data_files.h"
#include "host/formats/file_bytes.h"
#include "host/formats/picture_png.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "system/assets/picture_file.h"

namespace host {

namespace {

// An empty string means that the option was not given, and the code below tests for that in place
// of a separate flag.
struct Png2ScrOptions {
    std::string in, out, palette, origin, like;
};

// Which of the twelve the PNG becomes: the picture it replaces, else the one its
// output or its own name says.
std::optional<int> picture_meant(const Png2ScrOptions& options) {
    namespace fs = std::filesystem;
    // The first path whose name is known wins, so --like outranks the output and the output
    // outranks the input. Only the file name counts, with its extension replaced: work/op2001.png
    // is looked up as op2001.scr. A --like file with an unknown name does not end the search.
    for (const std::string& path : {options.like, options.out, options.in}) {
        if (path.empty()) continue;
        fs::path name = fs::path(path).filename();
        if (auto index = picture_index_of(name.replace_extension(".scr").string())) return index;
    }
    // Not a fault in itself: the conversion can still go ahead when --palette names the colours.
    return std::nullopt;
}

// Gathers what the conversion needs, then reads the PNG, converts it and writes the result. The
// output is written only after the conversion has succeeded, so a fault before that leaves an
// existing file alone.
Result<void> run_png2scr(const Png2ScrOptions& options) {
    PictureConversion how;
    how.origin_text = options.origin;
    how.origin_required = "give it with --origin X,Y or --like FILE.scr (the picture it replaces)";
    how.shared_colour_hint =
        "give the picture it replaces with --like FILE.scr, or paint in a palette where they "
        "differ: scr2png --palette %s writes the picture in it, png2scr --palette %s reads it "
        "back";
    if (!options.like.empty()) {
        auto like = read_picture_file(options.like);
        if (!like) return std::move(like).fault();
        // The origin must be copied before the next line moves the picture away.
        how.fallback_origin = Origin{like->origin_x, like->origin_y};
        how.existing = std::move(*like);
    }
    const std::optional<int> picture = picture_meant(options);
    if (picture) {
        // Palettes and names are pushed in pairs, so the same position in both lists means the
        // same palette.
        for (const NamedPalette& named : scene_palettes(scene_of_picture(*picture))) {
            how.later_palettes.push_back(named.palette);
            how.later_palette_names.push_back(named.name);
        }
    }
    // A palette named by the user comes before the scene's own first one. The name travels with
    // the pointer in either case, so that messages can mention it.
    if (!options.palette.empty()) {
        how.palette = find_palette(options.palette);
        if (how.palette == nullptr)
            return Fault{options.in, unknown_palette_message(options.palette)};
        how.palette_name = options.palette;
    } else if (picture) {
        // Needs the scene to have at least one palette, as front() is taken without a check.
        NamedPalette first = scene_palettes(scene_of_picture(*picture)).front();
        how.palette = first.palette;
        how.palette_name = first.name;
    } else {
        // Reached when, say, drawing.png is to become new.scr with neither --like nor --palette:
        // no name leads to a scene, so there is no palette to match colours against.
        return Fault{options.in,
                     "is for none of the twelve pictures by its name, so say which palette its "
                     "colours are in with --palette NAME"};
    }

    auto bytes = read_file_bytes(options.in);
    if (!bytes) return std::move(bytes).fault();
    auto result = picture_from_png(*bytes, how);
    // The converter is given bytes and no path, so the file's name is added to its fault here.
    if (!result) return std::move(result).fault().about(options.in);
    return write_file_bytes(options.out, picture_file_bytes(*result));
}

}  // namespace

// The option strings are shared with the callback, which keeps them alive from here until the
// command line has been parsed.
void add_png2scr_command(CLI::App& app) {
    auto options = std::make_shared<Png2ScrOptions>();
    auto* png2scr = app.add_subcommand(
        "png2scr",
        "Make a picture from an indexed PNG, each pixel by its colour in the scene's first\n"
        "palette (or the one named), so an editor may reorder or trim the PNG's palette");
    add_input_argument(*png2scr, "in", options->in, "the PNG", ".png");
    add_output_argument(*png2scr, "out", options->out, "the picture to write", {".scr"});
    png2scr
        ->add_option(
            "--palette", options->palette,
            "the palette the PNG's colours are in, e.g. scene1_palettes[5] (default: the first of "
            "the scene that shows the picture OUT, or IN, is named after)")
        ->type_name("NAME")
        ->check(palette_name_fault, "", "palette");
    png2scr
        ->add_option("--origin", options->origin,
                     "the picture's logical origin, whatever the PNG's offset says")
        ->type_name("X,Y")
        ->check(
            [](const std::string& text) -> std::string {
                // For a check of this kind an empty string means that the value is accepted, and
                // any other string is the message shown.
                if (parse_origin(text)) return {};
                return text + " is not X,Y with whole numbers from -32768 to 32767";
            },
            "", "origin");
    // The type names the file for the completions.
    png2scr
        ->add_option("--like", options->like,
                     "the picture this one replaces, whose origin it takes when the PNG has no "
                     "offset chunk, and whose entries tell colours apart that several share")
        ->type_name("FILE.scr");
    png2scr->callback([options] { exit_with(run_png2scr(*options)); });
}

}  // namespace host
