// Shell completions for intro-tool, made from the commands' definitions: command names,
// each command's options, directories for DIR, the names of a choice (sharp|nearest|crt),
// and for a file argument the files with the extensions its type names (FILE.scr,
// FILE.gif|mp4|png).
#include "host/tool/command_line.h"
#include "host/tool/generated_docs.h"

namespace host {

namespace {

// One command of the tree, flattened: "font build" and what it takes.
struct CommandEntry {
    std::string path;  // "" for the program itself, "font build" for a nested command
    // The tree keeps ownership of its commands, so an entry is valid only while the application it
    // was made from lives.
    const CLI::App* app;
};

// Adds a command before its subcommands, so the program itself comes first with the path "". A
// command "build" below "font" gets the path "font build". A hidden command is left out together
// with everything below it, since command_subcommands does not return it.
void flatten(const CLI::App& app, const std::string& path, std::vector<CommandEntry>& out) {
    out.push_back({path, &app});
    for (const CLI::App* sub : command_subcommands(app))
        flatten(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
}

std::vector<CommandEntry> all_commands(const CLI::App& app) {
    std::vector<CommandEntry> commands;
    flatten(app, "", commands);
    return commands;
}

// The separator goes in only once the text is non-empty, so there is none at the start or the end:
// {"gif", "mp4"} joined with "|" gives "gif|mp4", and an empty list gives "".
std::string join(const std::vector<std::string>& words, const std::string& between = " ") {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
    return text;
}

std::vector<std::string> subcommand_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* sub : command_subcommands(app)) names.push_back(sub->get_name());
    return names;
}

// The order matters: the bash and zsh scripts number a command's arguments by their place in this
// list.
std::vector<const CLI::Option*> positionals(const CLI::App& app) {
    std::vector<const CLI::Option*> found;
    for (const CLI::Option* option : command_options(app)) {
        if (option->get_positional()) found.push_back(option);
    }
    return found;
}

// Text for a single-quoted shell word.
std::string single_quoted(const std::string& text) {
    // The surrounding quotes are left to the caller. A quote in the text closes the word, adds an
    // escaped quote and opens the word again, so "don't" becomes "don'\''t". A newline becomes a
    // blank to keep the generated line whole.
    std::string out;
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// What a value of a type completes to in any shell: directories, files of its
// extensions, any file, the names of a choice, or nothing (numbers, free names).
struct ValueCompletion {
    // Nothing is the default, so an empty {} stands for a type that has no candidates.
    enum Kind { Nothing, Directories, AnyFile, FilesEnding, Choices } kind = Nothing;
    std::vector<std::string> extensions;  // ".png", for FilesEnding
    std::vector<std::string> choices;     // "sharp", for Choices
    // The extensions without their dots, for glob patterns.
    std::string globs(const std::string& between) const {
        // Every extension must begin with its dot, as substr(1) drops the first character unseen:
        // {".gif", ".mp4"} with "|" gives "gif|mp4".
        std::vector<std::string> bare;
        for (const std::string& extension : extensions) bare.push_back(extension.substr(1));
        return join(bare, between);
    }
};

// All three shells take their candidates from this one reading of the type name, so a new kind of
// type needs a case here and then one in bash_values, zsh_action and fish_values.
ValueCompletion value_completion(const std::string& type_name) {
    if (type_name == "DIR") return {ValueCompletion::Directories, {}, {}};
    // Choices are tried before files, and both forms may hold bars: this relies on type_choices
    // returning none for a name such as "FILE.gif|mp4|png".
    if (auto choices = type_choices(type_name); !choices.empty())
        return {ValueCompletion::Choices, {}, std::move(choices)};
    // Searching backwards from position 0 tests for a prefix only, so "FILE" and "FILE.png" pass,
    // while a number's type name gets no candidates.
    if (type_name.rfind("FILE", 0) != 0) return {};
    std::vector<std::string> extensions = type_extensions(type_name);
    // The kind has to be settled before the next line moves the extensions away.
    const auto kind = extensions.empty() ? ValueCompletion::AnyFile : ValueCompletion::FilesEnding;
    return {kind, std::move(extensions), {}};
}

// Returns shell commands that print one candidate per line, or "" when there are none. Callers
// must handle the empty text, because an empty process substitution would stand in its place.
std::string bash_values(const std::string& type_name) {
    const ValueCompletion values = value_completion(type_name);
    switch (values.kind) {
        case ValueCompletion::Directories:
            return "compgen -d -- \"$cur\"";
        case ValueCompletion::AnyFile:
            return "compgen -f -- \"$cur\"";
        case ValueCompletion::FilesEnding:
            // Directories are listed too, so that the user can descend into them. The -X pattern
            // drops each name that does not end in one of the extensions; its @(...) form needs
            // extglob, which _intro_tool switches on first.
            return "compgen -d -- \"$cur\"; compgen -f -X '!*.@(" + values.globs("|") +
                   ")' -- \"$cur\"";
        case ValueCompletion::Choices:
            // The names are joined by blanks inside single quotes and split again by compgen, so a
            // choice may hold neither a blank nor a quote.
            return "compgen -W '" + join(values.choices) + "' -- \"$cur\"";
        case ValueCompletion::Nothing:
            break;
    }
    return "";
}

// The script is fixed shell text with four case tables spliced in: one walks the words to find the
// command and count its arguments, one completes the value of the option before the cursor, one
// lists the options, and one completes the argument at the cursor. Their labels start with the
// command's path, so the paths from flatten must equal the values the script gives to its variable
// command.
std::string bash_script(const CLI::App& app) {
    std::string text =
        "# bash completion for intro-tool, made from its command definitions.\n"
        "_intro_tool() {\n"
        "    local -a words=()\n"
        "    local cur prev word i\n"
        "    shopt -s extglob\n"
        "    # bash splits words at colons (4:3 comes as 4, : and 3): each is joined to the\n"
        "    # one before it unless the line has blanks between them.\n"
        "    local line=${COMP_LINE:0:COMP_POINT} rest\n"
        "    for ((i = 0; i <= COMP_CWORD; i++)); do\n"
        "        word=${COMP_WORDS[i]}\n"
        "        rest=${line##+([[:blank:]])}\n"
        "        if ((i > 0)) && [[ $rest == \"$line\" ]] &&\n"
        "            [[ $word == :* || ${words[-1]} == *: ]]; then\n"
        "            words[-1]+=$word\n"
        "        else\n"
        "            words+=(\"$word\")\n"
        "        fi\n"
        "        line=${rest#\"$word\"}\n"
        "    done\n"
        "    cur=${words[-1]} prev=${words[-2]}\n"
        "    _intro_tool_replies\n"
        "    # The line is completed from its last colon on, as bash split it.\n"
        "    if [[ $cur == *:* ]]; then\n"
        "        for i in \"${!COMPREPLY[@]}\"; do\n"
        "            COMPREPLY[i]=${COMPREPLY[i]#\"${cur%\"${cur##*:}\"}\"}\n"
        "        done\n"
        "    fi\n"
        "}\n"
        "# What completes cur, the last of the words, into COMPREPLY.\n"
        "_intro_tool_replies() {\n"
        "    local command='' word i positional=0 skip=0\n"
        "    local -a replies=()\n"
        "    # The command so far, and how many of its positionals are given.\n"
        "    for ((i = 1; i < ${#words[@]} - 1; i++)); do\n"
        "        word=${words[i]}\n"
        "        if ((skip)); then skip=0; continue; fi\n"
        "        case \"$command|$word\" in\n";
    // First table. For "font build", the word font matches '|font' and sets command to 'font';
    // build then matches 'font|build' and sets 'font build'. Each step sets positional back to 0,
    // so arguments are counted from the command last reached.
    for (const CommandEntry& entry : all_commands(app)) {
        for (const std::string& name : subcommand_names(*entry.app)) {
            const std::string next = entry.path.empty() ? name : entry.path + " " + name;
            text += "            '" + entry.path + "|" + name + "') command='" + next +
                    "'; positional=0; continue ;;\n";
        }
        // Options that take a value set skip, so the walk passes over the word after them instead
        // of counting it as an argument. The bar inside each quoted label is a plain character;
        // the bars that join the labels separate the alternatives.
        std::vector<std::string> valued;
        for (const CLI::Option* option : command_options(*entry.app)) {
            if (!option->get_positional() && takes_value(*option)) {
                for (const std::string& name : option_names(*option))
                    valued.push_back("'" + entry.path + "|" + name + "'");
            }
        }
        // A command without such options gets no branch, since a case branch with no pattern is a
        // syntax error in bash.
        if (!valued.empty()) text += "            " + join(valued, "|") + ") skip=1; continue ;;\n";
    }
    text +=
        "        esac\n"
        "        [[ $word == -* ]] || ((positional++))\n"
        "    done\n"
        "    case \"$command|$prev\" in\n";
    // Second table, asked with the word before the cursor. Its branches return, so an option's
    // value is completed before options or arguments are considered.
    for (const CommandEntry& entry : all_commands(app)) {
        for (const CLI::Option* option : command_options(*entry.app)) {
            // After a flag, the next word is an ordinary one, so a flag gets no branch here.
            if (option->get_positional() || !takes_value(*option)) continue;
            std::vector<std::string> cases;
            for (const std::string& name : option_names(*option))
                cases.push_back("'" + entry.path + "|" + name + "'");
            const std::string values = bash_values(option->get_type_name());
            // Names are not file names, whose colons bash would escape (4\:3).
            const bool names =
                value_completion(option->get_type_name()).kind == ValueCompletion::Choices;
            // Where a value has no candidates, the command true prints nothing and leaves the
            // replies empty, and the return still keeps the argument table from offering files in
            // the value's place. compopt undoes, for this completion only, the -o filenames given
            // at the end of the script.
            text += "        " + join(cases, "|") + ")\n            " +
                    (names ? "compopt +o filenames 2>/dev/null; " : "") +
                    "mapfile -t replies < <(" + (values.empty() ? std::string("true") : values) +
                    ")\n            COMPREPLY=(\"${replies[@]}\"); return ;;\n";
        }
    }
    // Third table, reached only when the word at the cursor starts with a dash. It is keyed by the
    // command alone, since options may stand anywhere among the arguments.
    text += "    esac\n    if [[ $cur == -* ]]; then\n        case \"$command\" in\n";
    for (const CommandEntry& entry : all_commands(app)) {
        std::vector<std::string> names;
        for (const CLI::Option* option : command_options(*entry.app)) {
            if (!option->get_positional()) {
                for (const std::string& name : option_names(*option)) names.push_back(name);
            }
        }
        text += "            '" + entry.path + "') replies=(" + join(names) + ") ;;\n";
    }
    text +=
        "        esac\n"
        "        mapfile -t COMPREPLY < <(compgen -W \"${replies[*]}\" -- \"$cur\"); return\n"
        "    fi\n"
        "    case \"$command|$positional\" in\n";
    // Fourth table, keyed by the command and the number of arguments already given. Subcommand
    // names are offered at 0 only, and their branch comes before those of the command's own
    // arguments, so it wins if both exist.
    for (const CommandEntry& entry : all_commands(app)) {
        const auto names = subcommand_names(*entry.app);
        if (!names.empty()) {
            text += "        '" + entry.path + "|0') mapfile -t COMPREPLY < <(compgen -W '" +
                    join(names) + "' -- \"$cur\") ;;\n";
        }
        const auto arguments = positionals(*entry.app);
        // The index from 0 equals the script's positional count at the cursor. For contact-sheet,
        // whose first argument is the PNG to write, '|0' after its name offers directories and
        // .png files.
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string values = bash_values(arguments[i]->get_type_name());
            // No branch is written for a number or a free name, so nothing is offered there.
            if (values.empty()) continue;
            text += "        '" + entry.path + "|" + std::to_string(i) +
                    "') mapfile -t COMPREPLY < <(" + values + ") ;;\n";
        }
    }
    text +=
        "    esac\n"
        "}\n"
        "complete -F _intro_tool -o filenames intro-tool\n";
    return text;
}

// zsh: one _arguments specification per command, whose fields a colon would end.
std::string zsh_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Backslashes are doubled as well, so that one in the text is not taken for the start of
        // an escape: "4:3" becomes "4\:3".
        if (c == ':' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string zsh_action(const std::string& type_name) {
    const ValueCompletion values = value_completion(type_name);
    switch (values.kind) {
        case ValueCompletion::Directories:
            return "_files -/";
        case ValueCompletion::AnyFile:
            return "_files";
        case ValueCompletion::FilesEnding:
            // The trailing (-.) keeps the group from being read as glob qualifiers.
            return "_files -g \"*.(" + values.globs("|") + ")(-.)\"";
        case ValueCompletion::Choices:
            // The parentheses make a literal list, such as (sharp nearest crt).
            return "(" + zsh_escaped(join(values.choices)) + ")";
        case ValueCompletion::Nothing:
            break;
    }
    // A single blank tells _arguments that a value is expected but has no matches to list. An
    // empty text would not say the same, so the blank must stay.
    return " ";
}

// "font build" becomes _intro_tool_font_build and "contact-sheet" becomes
// _intro_tool_contact_sheet. Blanks and dashes both turn into underscores, so two paths must not
// differ in these alone. Definition and call both take the name from here.
std::string zsh_function_name(const std::string& path) {
    std::string name = "_intro_tool";
    if (!path.empty()) name += "_";
    for (char c : path) name += (c == ' ' || c == '-') ? '_' : c;
    return name;
}

// A description inside _arguments' brackets, where brackets must be escaped.
std::string zsh_description(const std::string& text) {
    std::string out;
    for (char c : single_quoted(text)) {
        if (c == '[' || c == ']') out += '\\';
        out += c;
    }
    return out;
}

// Writes one shell function per command: its options, then its numbered arguments, then, for a
// command with subcommands, a state machine that hands the rest of the line to the subcommand's
// function.
std::string zsh_function(const CommandEntry& entry) {
    std::string text = zsh_function_name(entry.path) + "() {\n    _arguments -s";
    for (const CLI::Option* option : command_options(*entry.app)) {
        if (option->get_positional()) continue;
        const auto names = option_names(*option);
        const std::string description = "[" + zsh_description(option->get_description()) + "]";
        std::string value;
        // The value's field is ":type:action". Only the type is escaped, because colons within the
        // action come escaped from zsh_action where needed.
        if (takes_value(*option))
            value = ":" + zsh_escaped(single_quoted(option->get_type_name())) + ":" +
                    zsh_action(option->get_type_name());
        // Names -h and --help give '(-h --help)'{-h,--help}'[...]'. The quotes close around the
        // braces so that zsh expands them into one specification per name, and the list in
        // parentheses stops offering one name once the other is given.
        std::string spec =
            names.size() > 1 ? "(" + join(names) + ")'{" + join(names, ",") + "}'" : names.front();
        text += " \\\n        '" + spec + description + value + "'";
    }
    // _arguments counts from 1, unlike the bash table, which counts from 0.
    int index = 1;
    for (const CLI::Option* option : positionals(*entry.app)) {
        text += " \\\n        '" + std::to_string(index++) + ":" +
                single_quoted(option->get_name()) + ":" + zsh_action(option->get_type_name()) + "'";
    }
    const auto subs = command_subcommands(*entry.app);
    if (!subs.empty()) {
        // The first word selects the command state. The double colon in '*::argument' narrows
        // words to the remaining arguments, so $words[1] is the subcommand's name in the case
        // below and its function sees the line as starting there.
        text += " \\\n        '1:command:->command' '*::argument:->argument'\n";
        text += "    case $state in\n    command)\n        local -a commands=(";
        for (const CLI::App* sub : subs) {
            std::string summary = sub->get_description();
            // A colon would end the name in _describe's "name:summary" entries, and the first
            // clause is enough for a menu. The description of contact-sheet is cut at its first
            // comma, to "Write the screen at two dozen moments of the presentation"; one without
            // these characters is kept whole.
            summary = summary.substr(0, summary.find_first_of(":;,\n"));
            text += "\n            '" + sub->get_name() + ":" + single_quoted(summary) + "'";
        }
        text +=
            ")\n        _describe command commands ;;\n    argument)\n        case "
            "$words[1] in\n";
        for (const CLI::App* sub : subs) {
            const std::string path =
                entry.path.empty() ? sub->get_name() : entry.path + " " + sub->get_name();
            text += "        " + sub->get_name() + ") " + zsh_function_name(path) + " ;;\n";
        }
        text += "        esac ;;\n    esac\n";
    } else {
        text += "\n";
    }
    return text + "}\n";
}

std::string zsh_script(const CLI::App& app) {
    std::string text =
        "#compdef intro-tool\n# zsh completion for intro-tool, made from its "
        "command definitions.\n";
    // Defining the functions completes nothing by itself, so the last line calls the program's
    // own, whose path is "" and whose name is therefore _intro_tool.
    for (const CommandEntry& entry : all_commands(app)) text += zsh_function(entry);
    return text + "_intro_tool \"$@\"\n";
}

// fish: a condition per command, telling which command the line has reached.
std::string fish_condition(const CLI::App& app, const CommandEntry& entry) {
    // The program's own options and command names are offered only until a subcommand has been
    // typed.
    if (entry.path.empty()) return "__fish_use_subcommand";
    std::string condition;
    std::string parent_path;
    std::istringstream words(entry.path);
    std::string word;
    const CLI::App* parent = &app;
    // Every word of the path must have been seen: "font build" gives a test for font, "; and " and
    // a test for build.
    while (words >> word) {
        condition += (condition.empty() ? "" : "; and ") +
                     std::string("__fish_seen_subcommand_from ") + word;
        for (const CLI::App* sub : command_subcommands(*parent)) {
            if (sub->get_name() == word) parent = sub;
        }
    }
    const auto below = subcommand_names(*entry.app);
    // A command with subcommands stops offering its own candidates once one of them is on the
    // line, leaving the rest to that subcommand's condition.
    if (!below.empty()) condition += "; and not __fish_seen_subcommand_from " + join(below);
    return condition;
}

// Each result begins with a blank because it is appended straight to a complete line.
std::string fish_values(const std::string& type_name) {
    const ValueCompletion values = value_completion(type_name);
    switch (values.kind) {
        case ValueCompletion::Directories:
            return " -xa '(__fish_complete_directories)'";
        case ValueCompletion::AnyFile:
            // -F asks for files again, which the script's opening "complete -c intro-tool -f"
            // turns off for the whole program.
            return " -rF";
        case ValueCompletion::FilesEnding:
            return " -xa '(__fish_complete_suffix " + join(values.extensions) + ")'";
        case ValueCompletion::Choices:
            return " -xa '" + join(values.choices) + "'";
        case ValueCompletion::Nothing:
            break;
    }
    // fish_script compares with this exact text to recognise a type without candidates, so the two
    // must change together.
    return " -x";
}

// Each line carries its command's condition. Arguments are not numbered as in the other shells:
// the candidates of all of a command's arguments are offered together, whichever one is being
// typed.
std::string fish_script(const CLI::App& app) {
    std::string text =
        "# fish completion for intro-tool, made from its command definitions.\n"
        "complete -c intro-tool -f\n";
    for (const CommandEntry& entry : all_commands(app)) {
        const std::string condition = " -n '" + fish_condition(app, entry) + "'";
        for (const CLI::App* sub : command_subcommands(*entry.app)) {
            std::string summary = sub->get_description();
            summary = summary.substr(0, summary.find_first_of(":;,\n"));
            text += "complete -c intro-tool" + condition + " -a " + sub->get_name() + " -d '" +
                    single_quoted(summary) + "'\n";
        }
        for (const CLI::Option* option : command_options(*entry.app)) {
            if (option->get_positional()) {
                const std::string values = fish_values(option->get_type_name());
                // Without candidates the line would add nothing for an argument. An option still
                // needs " -x", which says that a value must follow.
                if (values != " -x") text += "complete -c intro-tool" + condition + values + "\n";
                continue;
            }
            text += "complete -c intro-tool" + condition;
            // fish takes names without dashes: "--step" becomes " -l step" and "-h" becomes " -s
            // h". All names share one line, so they are one option to fish.
            for (const std::string& name : option_names(*option))
                text +=
                    name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
            if (takes_value(*option)) text += fish_values(option->get_type_name());
            text += " -d '" + single_quoted(option->get_description()) + "'\n";
        }
    }
    return text;
}

}  // namespace

std::vector<const CLI::App*> command_subcommands(const CLI::App& command) {
    // CLI11 hides a command whose group is empty from its help; the same test keeps it out of the
    // scripts. The pointers returned belong to the command.
    return command.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

std::vector<const CLI::Option*> command_options(const CLI::App& command) {
    return command.get_options(
        [](const CLI::Option* option) { return !option->get_group().empty(); });
}

bool takes_value(const CLI::Option& option) {
    // A flag expects no values, so its maximum is 0. An option whose value may be omitted has a
    // maximum above 0 and counts as taking one.
    return option.get_expected_max() > 0;
}

// Short names come before long ones, each with its dashes. An argument that has only a positional
// name gives an empty list, so callers that need a name leave positionals out first.
std::vector<std::string> option_names(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
    return names;
}

std::optional<std::string> completion_script(const CLI::App& app, const std::string& shell) {
    if (shell == "bash") return bash_script(app);
    if (shell == "zsh") return zsh_script(app);
    if (shell == "fish") return fish_script(app);
    // Any other name, another case included, gives no script, and the caller decides how to report
    // it.
    return std::nullopt;
}

}  // namespace host
