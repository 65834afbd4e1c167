// The manual pages of intro and intro-tool, made from the commands' own definitions so
// that they always say what the programs accept. What the definitions cannot say (what
// the programs are, their files, their exit statuses) is written here, briefly.
#include "host/tool/generated_docs.h"

#include "host/common/player_keys.h"
#include "host/common/version.h"

namespace host {

namespace {

// Text as roff takes it: backslashes and hyphens escaped, and no line that begins
// with a control character.
std::string roff(const std::string& text) {
    // Works one character at a time, so a backslash already in the text is escaped once and the
    // ones added here are left alone. Text that is already roff must not come through here: its
    // own backslashes would be printed.
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\n') {
            // A line break becomes a space, because the result also goes inside quoted arguments
            // of `.TH` and `.SS`, which a new line would cut short. It also leaves the first
            // character as the only one that can begin a line.
            out += ' ';
        } else {
            out += c;
        }
    }
    // `\&` prints nothing but keeps roff from taking the dot or quote as a request: ".fnt-x" comes
    // out as "\&.fnt\-x".
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out = "\\&" + out;
    return out;
}

// The programs are user commands (in bin/, not games/), so their pages are in section
// 1. intro(1) is already the section's own introduction, so intro's page takes a
// suffix, as packages' pages do when a name is taken.
constexpr const char* INTRO_SECTION = "1intro";

// The title line and the NAME section, with which each page has to begin. The arguments of `.TH`
// are the title in capitals, the section, an empty date, the version for the footer and the
// manual's name. NAME keeps the "name \- summary" form on one line, which whatis and apropos
// index.
std::string header(const std::string& name, const std::string& section,
                   const std::string& summary) {
    std::string upper;
    // `toupper` is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ".TH " + upper + " " + section + " \"\" \"" + roff(version_text("intro")) +
           "\" \"User Commands\"\n" + ".SH NAME\n" + roff(name) + " \\- " + roff(summary) + "\n";
}

// "--from SECONDS", in bold and italics.
std::string option_synopsis(const CLI::Option& option) {
    // All the names are joined with commas, each in bold; an option `--from` that takes SECONDS
    // becomes "\fB\-\-from\fR \fISECONDS\fR".
    std::string names;
    for (const std::string& name : option_names(option))
        names += (names.empty() ? "" : ", ") + ("\\fB" + roff(name) + "\\fR");
    // A positional argument has no dashes to show, so its bare name in italics stands in place of
    // the list built above.
    if (option.get_positional()) return "\\fI" + roff(option.get_name()) + "\\fR";
    if (takes_value(option)) names += " \\fI" + roff(option.get_type_name()) + "\\fR";
    return names;
}

// One `.TP` entry per option: roff takes the line after `.TP` as the tag and what follows as the
// indented text, so the synopsis must stay on a single line of its own.
std::string option_entries(const CLI::App& command) {
    std::string text;
    for (const CLI::Option* option : command_options(command)) {
        text += ".TP\n" + option_synopsis(*option) + "\n" + roff(option->get_description());
        // A flag takes no value, so no default is shown for it even if it has one.
        if (!option->get_default_str().empty() && takes_value(*option))
            text += " (default: " + roff(option->get_default_str()) + ")";
        // The synopsis of a positional argument leaves its type out, so it is added here: pack's
        // `in` reads "the directory unpack wrote (DIR)".
        if (option->get_positional() && !option->get_type_name().empty())
            text += " (" + roff(option->get_type_name()) + ")";
        text += "\n";
    }
    return text;
}

// Writes a command and then, by calling itself, the commands under it. They all get headings of
// the same level, so the full path in each heading is what shows the nesting.
std::string command_section(const CLI::App& command, const std::string& path) {
    std::string usage = "\\fB" + roff(path) + "\\fR";
    for (const CLI::Option* option : command_options(command)) {
        // Only positional arguments are spelled out in the usage line, in the order
        // `command_options` gives them; the others are covered by [OPTIONS] and listed below it.
        if (option->get_positional()) usage += " " + option_synopsis(*option);
    }
    // A command that has commands of its own gets no [OPTIONS] in its usage, though any options it
    // has are still listed. For pack the line reads "intro-tool pack in out [OPTIONS]".
    if (command_subcommands(command).empty()) usage += " [\\fIOPTIONS\\fR]";
    std::string text = ".SS \"" + roff(path) + "\"\n" + usage + "\n.PP\n" +
                       roff(command.get_description()) + "\n" + option_entries(command);
    for (const CLI::App* sub : command_subcommands(command))
        text += command_section(*sub, path + " " + sub->get_name());
    return text;
}

// Already roff, and added to the page as it stands, so hyphens and backslashes are escaped by hand
// here. Only intro-tool's page uses it; intro's has its own list, with the signals.
const char* const EXIT_STATUS = R"(.SH EXIT STATUS
.TP
.B 0
The command did what was asked.
.TP
.B 1
The data or a file could not be used: a missing or broken data file, an output that
cannot be written; one line on standard error names the file and the fault.
.TP
.B 2
The command line is wrong: one line on standard error says what is wrong and which
\fB\-\-help\fR to read.
.TP
.B 130
The program was interrupted (Ctrl\-C).
)";

// Shared by both pages. `@DATA@` has to stay in it, since `with_data_directory` replaces that mark
// without checking that it was found, and `replace` throws when it was not.
const char* const DATA_FILES = R"(.SH FILES
.TP
.I opfont.fnt
The font: 256 glyphs of eight rows.
.TP
.IR op1001.scr " ... " op9003.scr
The twelve pictures of the five scenes.
.TP
.I @DATA@
The default data set, installed with the programs.
)";

// The keys the programs keep for themselves; `player`: with the player's controls.
std::string keys_section(bool player) {
    // Rows marked `player_only` are left out unless `player` is set. A row that works in both the
    // window and the terminal gets no note of where; one that works in just one of them names it.
    std::string text = ".SH KEYS\n";
    if (player) text += "\\fBintro\\-tool play\\fR in a window or a terminal:\n";
    for (const KeyRow& row : key_rows()) {
        if (row.player_only && !player) continue;
        std::string where;
        if (!row.terminal) where = " (in the window)";
        if (!row.window) where = " (in the terminal)";
        text += ".TP\n.B " + roff(std::string(row.keys)) + "\n" + roff(std::string(row.what)) +
                where + "\n";
    }
    // `.PP` ends the list of keys, so that this sentence returns to the left margin and is not
    // read as part of the last entry.
    text +=
        ".PP\nEvery other key goes to the presentation, is kept, and ends the final wait when "
        "it comes.\n";
    return text;
}

// Replaces the first mark only. The directory goes through `roff` because it lands in text that is
// already roff: "/opt/my-data" is written as "/opt/my\-data".
std::string with_data_directory(std::string text, const std::string& data_directory) {
    const std::string mark = "@DATA@";
    text.replace(text.find(mark), mark.size(), roff(data_directory));
    return text;
}

std::string intro_tool_page(const CLI::App& app, const std::string& data_directory) {
    std::string text = header("intro-tool", "1", "test, inspect and mod the intro and its data");
    text +=
        ".SH SYNOPSIS\n\\fBintro\\-tool\\fR \\fICOMMAND\\fR [\\fIOPTIONS\\fR] "
        "[\\fIFILES\\fR]\n.br\n\\fBintro\\-tool\\fR \\fB\\-\\-help\\fR | "
        "\\fB\\-\\-version\\fR\n";
    text += R"(.SH DESCRIPTION
\fBintro\-tool\fR is the companion of \fBintro\fR(1intro) for people who test, inspect and
mod it. Its commands play the presentation on a virtual clock, faster than real time,
to trace it step by step, take the screen at any moment, record it as an animated GIF,
PNG frames or a video, and convert the data files to and from PNG and glyph art.
.PP
Every command reads the data set from \fB\-\-data\fR \fIDIR\fR; given again, each file
comes from the first directory that has it, so a mod can sit over the defaults.
Without \fB\-\-data\fR it reads the current directory when that holds any data file,
else the default data set installed with the program.
\fB\-\-verbose\fR says where each file came from.
Moments are seconds from the start of the presentation, from 0 to its length.
The presentation has no sound.
.SH COMMANDS
)";
    // The commands come from `app`, so they must all have been added to it before the page is
    // made; the text around them is fixed.
    for (const CLI::App* command : command_subcommands(app))
        text += command_section(*command, "intro-tool " + command->get_name());
    text += keys_section(true);
    text += EXIT_STATUS;
    text += with_data_directory(DATA_FILES, data_directory);
    text += ".SH SEE ALSO\n\\fBintro\\fR(" + std::string(INTRO_SECTION) + "), \\fBffmpeg\\fR(1)\n";
    return text;
}

// Takes no `CLI::App`: the synopsis and options of intro are plain text here, so a change to what
// intro accepts has to be made by hand in this text too.
std::string intro_page(const std::string& data_directory) {
    std::string text = header("intro", INTRO_SECTION, "a DOS-era VGA intro, re-created");
    text += R"(.SH SYNOPSIS
\fBintro\fR
.br
\fBintro\fR \fB\-\-help\fR | \fB\-\-version\fR
.SH DESCRIPTION
\fBintro\fR plays a fixed presentation of about a minute: two text cards, five
illustrated scenes with palette fades and frame animations, three credit cards, and a
wait for a key. It reads \fIopfont.fnt\fR and the twelve pictures from the current
directory, or from the default data set installed with it when the current directory
holds none of them, plays in real time, waits for a key and exits.
It shows the presentation in a window when there is a display, else in the terminal
when standard output is one, else plays it without showing it.
The presentation has no sound, by design.
.PP
Keys typed during the presentation are kept and end the final wait when it comes;
nothing skips the presentation. The only ways out are those of any program, below.
.PP
Bad data gets one line per fault on standard error, naming the file, and exit status 1,
before anything is shown.
.SH OPTIONS
.TP
.B \-\-help
Print a short help and exit.
.TP
.B \-\-version
Print the version and exit.
.PP
Any other argument is ignored. To choose how it is shown, where it starts or which
data it plays, use \fBintro\-tool play\fR, described in \fBintro\-tool\fR(1).
)";
    text += keys_section(false);
    text += R"(.SH EXIT STATUS
.TP
.B 0
The presentation ended with a key, the window was closed, or Ctrl+Q ended it.
.TP
.B 1
The data could not be used, the window could not be opened, or the help or version
could not be written.
.TP
.B 130
Ctrl+C or SIGINT ended it.
.TP
.BR 129 ", " 143
SIGHUP or SIGTERM ended it (128 and the signal's number).
)";
    text += with_data_directory(DATA_FILES, data_directory);
    text += ".SH SEE ALSO\n\\fBintro\\-tool\\fR(1)\n";
    return text;
}

}  // namespace

// The name must match exactly, and any other gives nothing. `app` is read for intro-tool's page
// alone.
std::optional<std::string> man_page(const CLI::App& app, const std::string& program,
                                    const std::string& data_directory) {
    if (program == "intro") return intro_page(data_directory);
    if (program == "intro-tool") return intro_tool_page(app, data_directory);
    return std::nullopt;
}

}  // namespace host
