// texts: the built-in texts as JSON.
#include <cstdio>

#include "host/tool/tool_support.h"
#include "system/text/texts.h"

namespace host {

namespace {

// The built-in texts need none of the data options that every command takes.
int run_texts(const DataOptions& /*unused*/) {
    std::string json = "{\n";
    for (size_t i = 0; i < built_in_texts.size(); ++i) {
        const NamedText& text = built_in_texts[i];
        json += "  \"" + std::string(text.name) + "\": \"";
        for (size_t b = 0; b < text.size; ++b) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", text.bytes[b]);
            json += hex;
        }
        json += i + 1 < built_in_texts.size() ? "\",\n" : "\"\n";
    }
    json += "}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

}  // namespace

void add_texts_command(CLI::App& app) {
    // Taken as every command takes it, though the built-in texts need no data.
    auto data = std::make_shared<DataOptions>();
    auto* command = app.add_subcommand(
        "texts", "Print the eight built-in texts as one JSON object: name -> hex of all bytes");
    add_data_option(*command, *data, Verbose::NotOffered);
    command->callback([data] { exit_with(run_texts(*data)); });
}

}  // namespace host
