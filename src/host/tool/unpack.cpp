// unpack: a data set as files a modder can edit: every picture as an indexed PNG in
// its scene's first palette, a map of each, the font as glyph art, the texts as JSON,
// and a manifest of what the timeline does with each picture and when.
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "host/common/table_names.h"
#include "host/formats/file_bytes.h"
#include "host/formats/output_set.h"
#include "host/formats/picture_png.h"
#include "host/formats/png_file.h"
#include "host/formats/texts_file.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/label_font.h"
#include "host/tool/mod_files.h"
#include "host/tool/picture_map.h"
#include "host/tool/timeline_survey.h"
#include "system/assets/font.h"
#include "system/assets/font_art.h"
#include "system/assets/load_faults.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"

namespace host {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Rounds to whole milliseconds so the manifest stays short to read: 1.23456 s becomes 1234.56,
// then 1235, then 1.235.
double seconds(machine::Cycles at) {
    return std::round(machine::cycles_to_seconds(at) * 1000) / 1000;
}

// Builds the manifest's record of one picture from the loaded picture and what the survey saw the
// timeline do with it. The JSON type keeps keys in the order they are set, so the order of these
// assignments is the order a reader finds in the file.
Json picture_entry(int index, const Picture& picture, const PictureUse& use) {
    const int scene = scene_of_picture(index);
    Json entry;
    entry["png"] = png_name(index);
    entry["map"] = map_name(index);
    entry["role"] = picture_role(index);
    entry["scene"] = scene;
    // A row's byte holds eight pixels across, one bit each, so 40 row bytes make a width of 320.
    entry["width"] = picture.row_bytes * 8;
    entry["height"] = picture.rows;
    entry["origin"] = {picture.origin_x, picture.origin_y};
    Json palettes = Json::array();
    for (const NamedPalette& named : scene_palettes(scene)) palettes.push_back(named.name);
    // This names the palette that run_unpack colours the PNG with, the scene's first; both places
    // take the front of the same list, so a scene must have at least one palette.
    entry["png_palette"] = palettes.front();
    entry["palettes"] = palettes;
    Json drawn = Json::array();
    for (machine::Cycles at : use.drawn_whole) drawn.push_back(seconds(at));
    entry["drawn_whole_at"] = drawn;
    Json areas = Json::array();
    // Rectangles are numbered from 1 in the survey's order, and each carries its own list of cuts:
    // the frame, the time and the place on the screen it went to. An area without cuts still gets
    // an empty array.
    for (size_t i = 0; i < use.areas.size(); ++i) {
        const CutArea& area = use.areas[i];
        Json cuts = Json::array();
        for (const Cut& cut : area.cuts) {
            cuts.push_back(
                Json{{"frame", cut.frame}, {"at", seconds(cut.at)}, {"to", {cut.to_x, cut.to_y}}});
        }
        areas.push_back(Json{{"number", i + 1},
                             {"x", area.x},
                             {"y", area.y},
                             {"width", area.width},
                             {"height", area.height},
                             {"cuts", cuts}});
    }
    entry["rectangles"] = areas;
    return entry;
}

// Glyph art keeps only the rows that text drawing reads, and pack writes a whole font.
void note_font_losses(const std::string& font_path) {
    // Only warns, on the error stream, and stops nothing. The size is asked for with an error
    // code, so a file whose size can't be had just gets no note about its length.
    std::error_code error;
    const auto size = fs::file_size(font_path, error);
    if (!error && size < FONT_BYTES) {
        std::cerr << font_path << ": note: is " << with_commas(static_cast<long long>(size))
                  << " bytes; pack writes the whole " << with_commas(FONT_BYTES)
                  << ", the glyphs past its end blank\n";
    }
    // Of every four bytes in a record the glyph art keeps the second: byte 5 passes, as 5 % 4 is
    // 1, while a nonzero byte 6 would be lost. The first such byte ends the search, so the note is
    // printed at most once per run.
    for (const GlyphRecord& record : font_glyphs) {
        for (int i = 0; i < GLYPH_RECORD_BYTES; ++i) {
            if (i % 4 != 1 && record[i] != 0) {
                std::cerr << font_path
                          << ": note: holds bytes that no glyph row uses, which glyph art "
                             "leaves out; pack writes them as 0\n";
                return;
            }
        }
    }
}

// Copies the text byte for byte, with no terminating zero added.
NamedBytes text_file(std::string name, const std::string& text) {
    return NamedBytes{std::move(name), std::vector<uint8_t>(text.begin(), text.end())};
}

// Every file unpack writes, by name.
std::vector<std::string> unpacked_names() {
    // This list must agree with the files that run_unpack gathers. A file written there but not
    // named here would replace an edited one without the refusal that may_write_into gives.
    std::vector<std::string> names;
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        names.push_back(png_name(index));
        names.push_back(map_name(index));
    }
    names.insert(names.end(), {FONT_ART_NAME, TEXTS_NAME, MANIFEST_NAME});
    return names;
}

// A kit that is there already holds edits: a fault naming what would be replaced.
Result<void> may_write_into(const fs::path& out) {
    std::string found;
    int count = 0;
    for (const std::string& name : unpacked_names()) {
        std::error_code error;
        // The link itself is looked at, not its target, so a symbolic link that leads nowhere
        // still counts as a file in the way.
        if (!fs::exists(fs::symlink_status(out / name, error))) continue;
        // The message names the first four files found and only counts the rest: with six there,
        // it lists four and ends in "and 2 more".
        if (count < 4) found += (found.empty() ? "" : ", ") + name;
        ++count;
    }
    if (count == 0) return done();
    if (count > 4) found += " and " + std::to_string(count - 4) + " more";
    return Fault{out.string(), "holds " + found +
                                   " already, which unpack would replace with the data's; unpack "
                                   "into a new directory, or give --force to replace them"};
}

// Returns the command's exit status. Everything is loaded, surveyed and encoded in memory before
// the first file is written, so a fault on the way leaves the output directory as it was.
int run_unpack(const std::string& data_directory, const std::string& out, bool force) {
    DataOptions data;
    data.directories.push_back(data_directory);
    // Asked before anything is loaded, so a refusal comes at once; with force the directory isn't
    // looked at.
    if (auto allowed = force ? done() : may_write_into(out); !allowed) return fail(allowed.fault());
    if (auto texts = use_texts(data); !texts) return fail(texts.fault());
    Session session(data);
    if (auto loaded = load_presentation(); !loaded) return fail(loaded.fault());

    // The survey plays the timeline; the tables keep what was loaded.
    const TimelineSurvey survey = survey_timeline(*session.machine);
    const OverlayFont font = label_font();
    Json manifest;
    manifest["font"] = Json{{"file", FONT_NAME}, {"art", FONT_ART_NAME}};
    manifest["texts"] = TEXTS_NAME;
    Json pictures = Json::object();
    // Every file made first; they are written together or not at all.
    std::vector<NamedBytes> files;
    // Takes one encoded file into the set. A fault is reported under the full path the file would
    // have had, and the nonzero status tells the loop to give up. The name is moved only after
    // that path has been built from it.
    auto add = [&](std::string name, Result<std::vector<uint8_t>> bytes) {
        if (!bytes) return fail(std::move(bytes).fault().about((fs::path(out) / name).string()));
        files.push_back({std::move(name), std::move(*bytes)});
        return 0;
    };
    // One index runs through the picture table, the names and the survey alike, so all three must
    // keep the same order.
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        const Picture& picture = picture_table[index];
        const DacPalette& palette = *scene_palettes(scene_of_picture(index)).front().palette;
        if (add(png_name(index), indexed_png_bytes(picture_image(picture, palette))) != 0) return 1;
        const MapImage map = draw_picture_map(index, picture, palette, survey[index], font);
        if (add(map_name(index), png_bytes(rgba_picture(map.width, map.height, map.pixels))) != 0)
            return 1;
        pictures[picture_names[index]] = picture_entry(index, picture, survey[index]);
    }
    manifest["pictures"] = pictures;

    note_font_losses(session.machine->data_file_path(FONT_NAME));
    // The glyph records are joined end to end in table order, since glyph_art takes the font as
    // one run of bytes.
    std::vector<uint8_t> font_bytes;
    for (const GlyphRecord& record : font_glyphs)
        font_bytes.insert(font_bytes.end(), record.begin(), record.end());
    files.push_back(text_file(FONT_ART_NAME, glyph_art(font_bytes)));
    files.push_back(text_file(TEXTS_NAME, texts_json()));
    files.push_back(text_file(MANIFEST_NAME, manifest.dump(2) + "\n"));
    if (auto written = write_file_set(out, files); !written) return fail(written.fault());
    return 0;
}

}  // namespace

void add_unpack_command(CLI::App& app) {
    struct Options {
        std::string data, out;
        bool force = false;
    };
    // Shared with the callback, which keeps the options alive: parsing fills them and the callback
    // reads them after this function has returned.
    auto options = std::make_shared<Options>();
    auto* command = app.add_subcommand(
        "unpack",
        "Write a data set as files to edit: each picture as an indexed PNG in its scene's\n"
        "first palette with a map of what the timeline cuts from it, the font as glyph art,\n"
        "the texts as JSON and manifest.json; pack makes the data set back. A directory that\n"
        "holds any of these files already is refused, its edits kept, unless --force");
    command->add_option("data", options->data, "the data directory")
        ->required()
        ->type_name("DIR")
        ->check(data_directory_fault, "", "directory");
    command->add_option("out", options->out, "the directory to write them into (made if needed)")
        ->required()
        ->type_name("DIR");
    command->add_flag("--force", options->force,
                      "replace the files of an earlier unpack in the directory, edits and all");
    command->callback(
        [options] { exit_with(run_unpack(options->data, options->out, options->force)); });
}

}  // namespace host
