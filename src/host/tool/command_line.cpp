// How intro-tool reads its command lines: one form for every usage error, help that
// fits 80 columns, and the options several commands share.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "host/common/presentation.h"
#include "host/tool/command_line.h"
#include "machine/shown_text.h"
#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace host {

namespace {

// Shapes what CLI11 prints and accepts for a tree of commands. Help is laid out in two columns by
// a formatter of its own; a wrong command or a parse failure becomes one line on standard error
// and status 2. The functions that add options attach a type name for the help and often a check
// that refuses bad text. type_extensions and type_choices read such type names back, so the
// spellings "FILE.a|b" and "a|b" must stay the same on both sides.
constexpr size_t HELP_COLUMNS = 80;
// Leaves 80 - 30 = 50 columns for the descriptions beside the names.
constexpr size_t NAME_COLUMNS = 30;

// The words of `text` in lines of at most `width` characters. Descriptions are
// written as prose: a line break in them is a space, a blank line a new paragraph.
std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::istringstream source(text);
    // `line` outlives the row it was begun in, which is how a single line break in the text
    // becomes a space.
    std::string row, line;
    while (std::getline(source, row)) {
        std::istringstream words(row);
        std::string word;
        bool blank = true;
        while (words >> word) {
            blank = false;
            // The 1 is the joining space: at width 50 a line of 44 characters takes a word of 5
            // but not one of 6. A word longer than the width is not split; it gets a line to
            // itself and overruns.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        // Only the first of several blank rows finds words in `line`, so a run of them leaves one
        // empty line, and blank rows at the start leave none.
        if (blank && !line.empty()) {
            lines.push_back(line);
            lines.emplace_back();
            line.clear();
        }
    }
    // Empty text still gives one empty line, so callers have at least one to print.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

class WrappingFormatter final : public CLI::Formatter {
  public:
    WrappingFormatter() { column_width(NAME_COLUMNS); }
    std::string make_option(const CLI::Option* option, bool is_positional) const override {
        return entry("  " + make_option_name(option, is_positional) + make_option_opts(option),
                     make_option_desc(option));
    }
    std::string make_subcommand(const CLI::App* command) const override {
        return entry("  " + command->get_display_name(true), command->get_description());
    }
    std::string make_description(const CLI::App* app) const override {
        std::string text;
        for (const std::string& line : wrap(CLI::Formatter::make_description(app), HELP_COLUMNS))
            text += line + "\n";
        return text;
    }

  private:
    // The name, then its description wrapped beside it, or below it when the name
    // leaves no room.
    static std::string entry(const std::string& name, const std::string& description) {
        std::string text = name;
        bool first = true;
        for (const std::string& line : wrap(description, HELP_COLUMNS - NAME_COLUMNS)) {
            // The name includes its indent of two. One of 29 characters gets a single space before
            // the description; one of 30 sends it to the next row. The strict comparison also
            // keeps the unsigned subtraction below from wrapping round.
            if (first && name.size() < NAME_COLUMNS) {
                text += std::string(NAME_COLUMNS - name.size(), ' ') + line;
            } else {
                text += "\n" + std::string(NAME_COLUMNS, ' ') + line;
            }
            first = false;
        }
        return text + "\n";
    }
};

// "intro-tool record": the deepest command of `app` that the command line reached.
std::string command_path(const CLI::App& app) {
    std::string path = app.get_name();
    const CLI::App* command = &app;
    while (true) {
        // Without an argument CLI11 gives the subcommands the command line reached; with a filter,
        // even an empty one, it gives those that are defined. The code below depends on the
        // difference.
        auto parsed = command->get_subcommands();
        if (parsed.empty()) break;
        command = parsed.front();
        path += " " + command->get_name();
    }
    return path;
}

// CLI11 hides a subcommand whose group is empty from the help, so it is left out here too.
std::string command_names(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command :
         app.get_subcommands([](const CLI::App* c) { return !c->get_group().empty(); })) {
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
}

// The check of a moment: empty when `text` is seconds within the presentation.
std::string moment_fault(const std::string& text) {
    double seconds = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, seconds);
    // from_chars does not say which way a number was out of range, so strtod decides: "1e-400"
    // becomes 0, "1e400" infinity and "-1e400" minus infinity, and the last two fail the range
    // tests below.
    if (error == std::errc::result_out_of_range && stop == end) {
        // Too small to hold is a moment at the start; too large, past the end.
        seconds = std::strtod(std::string(text).c_str(), nullptr);
        if (std::abs(seconds) < 1) seconds = 0;
    } else if (error != std::errc() || stop != end || !std::isfinite(seconds)) {
        // Trailing characters, as in "12s", end here, and so do "inf" and "nan", which from_chars
        // reads without an error.
        return text + " is not a number of seconds";
    }
    if (seconds < 0) return text + " is before the start; moments are seconds from 0";
    // The length as printed is a moment too, though the end lies a little before it.
    const std::string length = seconds_text(presentation_length());
    if (seconds > std::stod(length))
        return text + " is past the end of the presentation, which is " + length + " s long";
    return {};
}

}  // namespace

int report_parse_error(const CLI::App& app, const CLI::ParseError& error) {
    const std::string name = error.get_name();
    // These end the run without being usage errors, so CLI11 prints the help or version asked for
    // and returns the status. A RuntimeError prints nothing more, which lets the 2 from
    // refuse_unknown_commands through after its own line.
    if (name == "RuntimeError" || name == "CallForHelp" || name == "CallForAllHelp" ||
        name == "CallForVersion" || error.get_exit_code() == 0) {
        return app.exit(error);
    }
    const std::string path = command_path(app);
    const CLI::App* command = &app;
    while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
    std::string message = error.what();
    // CLI11 raises RequiredError for a missing argument as well; its message is replaced only
    // where the deepest command reached has subcommands to choose from.
    if (name == "RequiredError" && !command->get_subcommands({}).empty() &&
        command->get_subcommands().empty()) {
        message = "say which command: " + command_names(*command);
    }
    // The message may quote any argument given.
    std::cerr << path << ": " << machine::without_controls(message) << "; see '" << path
              << " --help'\n";
    return 2;
}

void refuse_unknown_commands(const CLI::App& app, int argc, const char* const* argv) {
    const CLI::App* command = &app;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A command without subcommands ends the walk, since the words after it are its own
        // arguments.
        if (command->get_subcommands({}).empty()) return;
        if (word.starts_with("-")) continue;
        auto named =
            command->get_subcommands([&](const CLI::App* c) { return c->check_name(word); });
        if (named.empty()) {
            // Built from the words already accepted, because command_path reads what CLI11 has
            // parsed and this walk goes by argv alone.
            std::string path = app.get_name();
            for (int j = 1; j < i; ++j) {
                if (!std::string_view(argv[j]).starts_with("-")) path += std::string(" ") + argv[j];
            }
            std::cerr << path << ": '" << word << "' is not a command; the commands are "
                      << command_names(*command) << "; see '" << path << " --help'\n";
            throw CLI::RuntimeError(2);
        }
        command = named.front();
    }
}

std::shared_ptr<CLI::FormatterBase> wrapping_formatter() {
    return std::make_shared<WrappingFormatter>();
}

// "FILE.a|b" gives ".a" and ".b": what follows the first dot is split at the bars and each part
// gets its dot back.
std::vector<std::string> type_extensions(const std::string& type_name) {
    std::vector<std::string> extensions;
    const size_t dot = type_name.find('.');
    if (dot == std::string::npos) return extensions;
    std::istringstream list(type_name.substr(dot + 1));
    std::string extension;
    while (std::getline(list, extension, '|')) extensions.push_back("." + extension);
    return extensions;
}

// Lower case, so "OUT.PNG" gives ".png"; a name without an extension gives an empty string.
// tolower needs the cast because a negative char is outside its range.
std::string extension_of(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

CLI::Option* add_input_argument(CLI::App& command, const std::string& name, std::string& path,
                                const std::string& description, const std::string& extension) {
    // The extension only informs the reader of the help; no check is attached, unlike for an
    // output.
    return command.add_option(name, path, description)
        ->required()
        ->type_name(extension.empty() ? "FILE" : "FILE" + extension);
}

CLI::Option* add_output_argument(CLI::App& command, const std::string& name, std::string& path,
                                 const std::string& description,
                                 const std::vector<std::string>& extensions) {
    std::string type_name = "FILE", listed;
    // From ".a", ".b" and ".c" come the type name "FILE.a|b|c" and the list ".a, .b or .c".
    for (size_t i = 0; i < extensions.size(); ++i) {
        type_name += (i == 0 ? "" : "|") + extensions[i].substr(i == 0 ? 0 : 1);
        listed += (i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ") + extensions[i];
    }
    return command.add_option(name, path, description)
        ->required()
        ->type_name(type_name)
        ->check(
            [extensions, listed](const std::string& value) -> std::string {
                // The path's extension arrives in lower case, so the entries must be lower case
                // and begin with their dot to match.
                for (const std::string& extension : extensions) {
                    if (extension_of(value) == extension) return {};
                }
                return value + " must end in " + listed + ", the format it is written in";
            },
            "", "extension");
}

CLI::Option* add_moment_option(CLI::App& command, const std::string& name, double& seconds,
                               const std::string& description) {
    return command.add_option(name, seconds, description)
        ->type_name("SECONDS")
        ->check(moment_fault, "", "moment");
}

CLI::Option* add_moment_option(CLI::App& command, const std::string& name,
                               std::optional<double>& seconds, const std::string& description) {
    // The optional stays empty when the option is not given, which tells that apart from a moment
    // of 0.
    return command.add_option(name, seconds, description)
        ->type_name("SECONDS")
        ->check(moment_fault, "", "moment");
}

CLI::Option* add_step_option(CLI::App& command, std::optional<long>& step,
                             const std::string& description) {
    return command.add_option("--step", step, description)
        ->type_name("N")
        ->check(
            [](const std::string& text) -> std::string {
                // Checked here: a number too large to hold would otherwise be clamped.
                long number = 0;
                const char* end = text.data() + text.size();
                auto [stop, fault] = std::from_chars(text.data(), end, number);
                // "-1" parses and is refused by its sign, "1.5" because reading stops at the
                // point.
                if (fault == std::errc() && stop == end && number >= 0) return {};
                return text + " is not a trace line's number, a whole number from 0 to " +
                       std::to_string(std::numeric_limits<long>::max());
            },
            "", "step");
}

// Steps count from 0, so of 10 the last is 9. The option's check cannot test this, as it does not
// know the count.
void no_such_step(long steps, long step) {
    usage_error("--step: " + std::to_string(step) + " is past the last step, which is " +
                std::to_string(steps - 1));
}

CLI::Option* take_only_names(CLI::Option* option, const std::vector<std::string>& names) {
    std::string type_name, listed;
    for (size_t i = 0; i < names.size(); ++i) {
        type_name += (i == 0 ? "" : "|") + names[i];
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return option->type_name(type_name)->check(
        [names, listed](const std::string& value) -> std::string {
            // Matched exactly, case included.
            if (std::find(names.begin(), names.end(), value) != names.end()) return {};
            return listed + ", not " + value;
        },
        "", "choice");
}

std::vector<std::string> type_choices(const std::string& type_name) {
    // A bar after "FILE" separates extensions, which are type_extensions' to read. A lone name has
    // no bar and gives no choices.
    if (type_name.find('|') == std::string::npos || type_name.rfind("FILE", 0) == 0) return {};
    std::vector<std::string> names;
    std::istringstream list(type_name);
    for (std::string name; std::getline(list, name, '|');) names.push_back(name);
    return names;
}

}  // namespace host
