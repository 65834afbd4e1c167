// check: whether a data directory can be played, with every fault it has.
#include <filesystem>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "host/common/presentation.h"
#include "host/tool/tool_support.h"
#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/intro/run_intro.h"
#include "system/text/glyph_text.h"
#include "system/text/texts.h"

namespace host {

namespace {

bool glyph_is_blank(uint8_t code) {
    for (int row = 0; row < 8; ++row) {
        if (glyph_row(font_glyphs[code], row) != 0) return false;
    }
    return true;
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// A short or empty font still loads, its missing glyphs blank; the texts that then
// draw nothing, or miss characters, are worth a warning.
void warn_of_blank_texts(const machine::Machine& machine) {
    std::vector<std::string_view> wholly, partly;
    for (const NamedText& text : built_in_texts) {
        int drawn = 0, blank = 0;
        for (uint8_t code : std::span(text.bytes, text.size)) {
            if (code == TEXT_END) break;
            if (code == LINE_BREAK || code == ' ') continue;
            ++drawn;
            blank += glyph_is_blank(code);
        }
        if (blank > 0) (blank == drawn ? wholly : partly).push_back(text.name);
    }
    if (wholly.empty() && partly.empty()) return;
    const std::string path = machine.data_file_path(FONT_NAME);
    std::error_code unknown;
    const auto size = std::filesystem::file_size(path, unknown);
    std::string why;
    if (!unknown && size < FONT_BYTES) {
        why = "it is " + with_commas(static_cast<long long>(size)) + " bytes, short of the " +
              with_commas(FONT_BYTES) + " a font holds; ";
    }
    if (!wholly.empty())
        std::cerr << path << ": warning: " << why << "these texts will be blank: " << joined(wholly)
                  << "\n";
    if (!partly.empty())
        std::cerr << path << ": warning: " << (wholly.empty() ? why : "")
                  << "these texts will miss characters whose glyphs are blank: " << joined(partly)
                  << "\n";
}

int run_check(const DataOptions& data) {
    Session session(data);
    if (!load_presentation(std::cerr)) return 1;
    warn_of_blank_texts(*session.machine);
    std::cout << describe_directories(data) << ": the font and all twelve pictures are usable\n";
    return 0;
}

}  // namespace

void add_check_command(CLI::App& app) {
    auto data = std::make_shared<DataOptions>();
    auto* command = app.add_subcommand(
        "check", "Check a data directory and report every problem; exit status 1 if there is any");
    add_data_option(*command, *data);
    command->callback([data] { exit_with(run_check(*data)); });
}

}  // namespace host
