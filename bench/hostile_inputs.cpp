/*
 * Makes inputs that are cheap to store but costly to read, runs the tool on each and holds its
 * time and peak memory to fixed goals. The files are written to a scratch directory first; a table
 * then pairs each with a command and the exit status it should end with, and one loop runs the
 * table and prints a line per row.
 */
#include "hostile_inputs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "bench_data.h"
#include "synthetic_data.h"
#include "temporary_directory.h"
#include "text_chunk_png.h"
#include "tool_run.h"

namespace bench {

namespace {

constexpr double SECONDS_GOAL = 1.0;
constexpr long MEMORY_GOAL_KB = 64 * 1024;

// A row with a file name runs check --texts on that file in the scratch directory and ignores
// args; with an empty file name, args is the whole command line.
struct HostileInput {
    const char* what;
    std::string file;
    std::vector<std::string> args;
    int status;
};

void write_text(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the tool opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// A JSON object of `count` names, each a number, each value 0.
std::string many_names(int count) {
    std::string json = "{";
    // The names count up from 0, so none repeats: a count of 2 gives {"0":0,"1":0}.
    for (int i = 0; i < count; ++i) json += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    return json + "}";
}

}  // namespace

bool print_hostile_inputs(std::ostream& out) {
    const synthetic::TemporaryDirectory scratch("intro-bench-hostile-");
    const std::filesystem::path& dir = scratch.path();
    const std::string data = data_directory().string();

    write_text(dir / "names.json", many_names(200'000));
    write_text(dir / "names-small.json", many_names(90'000));
    write_text(dir / "one-character.json",
               "{\"title_text\": \"" + std::string(62'000'000, '\x7f') + "\"}");
    std::string marks = "{\"title_text\": \"";
    // The doubled backslash puts the six characters of the escape in the file, which the JSON
    // reader has to decode: 150,000 of them take 0.9 MB.
    for (int i = 0; i < 150'000; ++i) marks += "\\uff9e";
    write_text(dir / "marks.json", marks + "\"}");
    // 16 MB whose pixel data inflates to 15 GiB after its one row.
    synthetic::write_file(dir / "trailing.png", synthetic::hostile_png({.trailing_mib = 15'360}));
    // A kit of the benchmark's data with that PNG in place of a picture.
    const std::filesystem::path kit = dir / "kit";
    (void)run_tool({"unpack", data, kit.string()});
    // Written after unpack, so that unpacking cannot overwrite either file.
    synthetic::write_file(kit / "op1001.png", synthetic::hostile_png({.trailing_mib = 15'360}));
    write_text(kit / "manifest.json", many_names(80'000));

    const std::vector<HostileInput> inputs = {
        {"check --texts, 200,000 names in 1.9 MB", "names.json", {}, 1},
        {"check --texts, 90,000 names in 0.8 MB", "names-small.json", {}, 1},
        {"check --texts, 62 MB of one character", "one-character.json", {}, 1},
        {"check --texts, 150,000 marks that mark no glyph", "marks.json", {}, 1},
        {"png2scr, 16 MB inflating to 15 GiB after the row",
         "",
         {"png2scr", (dir / "trailing.png").string(), (dir / "op1001.scr").string(), "--origin",
          "0,0"},
         0},
        {"pack, that PNG and a manifest of 80,000 names",
         "",
         {"pack", kit.string(), (dir / "packed").string()},
         1},
    };
    bool met = true;
    for (const HostileInput& input : inputs) {
        std::vector<std::string> args = input.args;
        if (!input.file.empty())
            args = {"check", "--data", data, "--texts", (dir / input.file).string()};
        const ToolCost cost = run_tool(args, input.status);
        char line[200];
        // A negative peak marks a command that did not end as expected. The row counts as missed,
        // and the rows after it still run.
        if (cost.peak_kb < 0) {
            out << input.what << ": the command did not end as it should\n";
            met = false;
            continue;
        }
        // Both limits are strict, and the peak is in KiB: 65,536 is shown as 64.0 MiB and is
        // missed.
        const bool ok = cost.seconds < SECONDS_GOAL && cost.peak_kb < MEMORY_GOAL_KB;
        std::snprintf(line, sizeof line, "%-52s %6.2f s %7.1f MiB  under 1 s, 64 MiB  %s\n",
                      input.what, cost.seconds, cost.peak_kb / 1024.0, ok ? "met" : "MISSED");
        out << line;
        met = met && ok;
    }
    return met;
}

}  // namespace bench
