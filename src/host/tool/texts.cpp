// texts: the built-in texts as JSON, in the form a translation is given back.
#include <cstdio>

#include "host/formats/texts_file.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"

namespace host {

namespace {

// The built-in texts need none of the data options that every command takes.
int run_texts(const DataOptions& /*unused*/) {
    const std::string json = texts_json();
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

}  // namespace

void add_texts_command(CLI::App& app) {
    // Taken as every command takes it, though the built-in texts need no data.
    auto data = std::make_shared<DataOptions>();
    auto* command = app.add_subcommand(
        "texts",
        "Print the eight built-in texts as one JSON object, name -> text, with each\n"
        "caption's English meaning beside it (caption1_meaning): printable ASCII as it is,\n"
        "a line break as \\n, the half-width katakana as themselves (U+FF61 to U+FF9F) and\n"
        "every other glyph code XX (in hex) as the escape \\ue0XX. Edited, it is a\n"
        "translation: texts.json of a data directory, or what --texts FILE.json takes");
    add_data_option(*command, *data, Verbose::NotOffered);
    command->callback([data] { exit_with(run_texts(*data)); });
}

}  // namespace host
