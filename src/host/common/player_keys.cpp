/*
 * Looks keys up in one constant table and builds the help texts from that same table, so that a
 * changed binding shows up in both. A DOS key is first turned into a `KeyPress`, which is then
 * compared with the table for the host at hand. For the texts, bindings that share a label are
 * merged into rows, and the rows become lines, pages or a paragraph.
 */
#include "host/common/player_keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace host {

namespace {

// The character stays 0 for a named key: bindings are matched by comparing all fields, so a stray
// character would keep the key from matching.
constexpr KeyPress named(NamedKey key, bool alt = false) {
    return KeyPress{key, 0, false, alt};
}
constexpr KeyPress typed(char character) {
    return KeyPress{std::nullopt, character, false, false};
}
constexpr KeyPress ctrl(char letter) {
    return KeyPress{std::nullopt, letter, true, false};
}

using A = KeyAction;
// Names for the table's four bool columns, negated with ! where a column does not hold.
constexpr bool WINDOW = true;
constexpr bool TERMINAL = true;
constexpr bool PLAYER = true;
constexpr bool REPEATS = true;

// clang-format off
constexpr std::array<KeyBinding, 14> BINDINGS = {{
    {typed(' '), A::TogglePause, "Space", "pause / resume", WINDOW, TERMINAL, PLAYER, !REPEATS},
    {named(NamedKey::Left), A::Back, "Left / Right", "back / forward 5 s", WINDOW, TERMINAL, PLAYER, REPEATS},
    {named(NamedKey::Right), A::Forward, "Left / Right", "back / forward 5 s", WINDOW, TERMINAL, PLAYER, REPEATS},
    {named(NamedKey::Home), A::Restart, "Home", "from the start", WINDOW, TERMINAL, PLAYER, REPEATS},
    {typed('.'), A::FrameStep, ".", "one frame on, paused", WINDOW, TERMINAL, PLAYER, REPEATS},
    {typed('s'), A::ToggleSubtitles, "S", "subtitles on / off", WINDOW, TERMINAL, PLAYER, !REPEATS},
    {named(NamedKey::F1), A::Help, "F1 or ?", "these controls", WINDOW, TERMINAL, PLAYER, !REPEATS},
    {typed('?'), A::Help, "F1 or ?", "these controls", WINDOW, TERMINAL, PLAYER, !REPEATS},
    {named(NamedKey::F11), A::ToggleFullscreen, "F11, Alt+Enter", "full screen", WINDOW, !TERMINAL, !PLAYER, !REPEATS},
    {named(NamedKey::Enter, true), A::ToggleFullscreen, "F11, Alt+Enter", "full screen", WINDOW, !TERMINAL, !PLAYER, !REPEATS},
    {named(NamedKey::F12), A::Screenshot, "F12", "screenshot", WINDOW, !TERMINAL, !PLAYER, !REPEATS},
    {ctrl('z'), A::Suspend, "Ctrl+Z", "suspend", !WINDOW, TERMINAL, !PLAYER, !REPEATS},
    {ctrl('q'), A::Quit, "Ctrl+Q", "quit", WINDOW, TERMINAL, !PLAYER, !REPEATS},
    {ctrl('c'), A::Interrupt, "Ctrl+C", "interrupt (status 130)", WINDOW, TERMINAL, !PLAYER, !REPEATS},
}};
// clang-format on

constexpr std::string_view OTHER_KEYS = "other keys";
constexpr std::string_view TO_THE_PROGRAM = "to the intro";

constexpr size_t HELP_WIDTH = 80;

// `text` broken at spaces into lines of at most `width` characters.
std::string wrapped(const std::string& text, size_t width) {
    // The text is copied character by character, and when a line grows too long its last space
    // becomes the line break. At width 5, "ab cd ef" overruns at the second space, which is itself
    // replaced: "ab cd", then "ef".
    std::string out;
    size_t line_start = 0;
    size_t last_space = std::string::npos;
    for (char c : text) {
        if (c == ' ') last_space = out.size();
        out += c;
        // A word longer than the width has no space to break at, so its line stays too long until
        // the next space comes.
        if (out.size() - line_start > width && last_space != std::string::npos &&
            last_space > line_start) {
            out[last_space] = '\n';
            line_start = last_space + 1;
            last_space = std::string::npos;
        }
    }
    return out;
}

bool serves(const KeyBinding& binding, KeyHost host) {
    return host == KeyHost::Window ? binding.window : binding.terminal;
}

}  // namespace

// Named keys are tried before control characters, so that Enter, which is also character 13, does
// not come out as Ctrl+M. Scan codes are compared only when the character is 0, as they mean
// nothing otherwise.
KeyPress key_press_of(DosKey key) {
    // This relies on F12 being the last enumerator and on the values running from 0 without gaps;
    // a key added after F12 would not be found.
    for (int i = 0; i <= static_cast<int>(NamedKey::F12); ++i) {
        const auto name = static_cast<NamedKey>(i);
        const DosKey dos = dos_key(name);
        if (dos.character == key.character &&
            (key.character != 0 || dos.scan_code == key.scan_code))
            return named(name);
    }
    // Character 3 gives 'a' + 3 - 1, so Ctrl+C.
    if (key.character >= 1 && key.character <= 26)
        return ctrl(static_cast<char>('a' + key.character - 1));
    // An extended key without a name ends here as character 0, which matches no binding.
    return typed(static_cast<char>(key.character));
}

std::span<const KeyBinding> key_bindings() {
    return BINDINGS;
}

std::optional<KeyAction> key_action(const KeyPress& press, KeyHost host, bool player) {
    // A letter typed with Shift is the same key.
    KeyPress key = press;
    // tolower is defined only for unsigned char values and EOF, hence the cast before the call.
    key.character = static_cast<char>(std::tolower(static_cast<unsigned char>(key.character)));
    for (const KeyBinding& binding : BINDINGS) {
        // Ctrl and Alt must match exactly too: Enter alone is not the full screen key, Alt+Enter
        // is.
        if (binding.press == key && serves(binding, host) && (player || !binding.player_only))
            return binding.action;
    }
    return std::nullopt;
}

bool action_repeats(KeyAction action) {
    for (const KeyBinding& binding : BINDINGS) {
        // The first binding of the action decides, so bindings that share an action, as F1 and ?
        // do, must agree on this column.
        if (binding.action == action) return binding.repeats;
    }
    return false;
}

std::vector<KeyRow> key_rows() {
    std::vector<KeyRow> rows;
    for (const KeyBinding& binding : BINDINGS) {
        // Only the last row is compared, so bindings with the same label must stand together or
        // the label is listed twice. Left and Right become one row, which takes its text and hosts
        // from the first of them.
        if (rows.empty() || rows.back().keys != binding.keys) {
            rows.push_back({binding.keys, binding.what, binding.window, binding.terminal,
                            binding.player_only});
        }
    }
    return rows;
}

std::vector<ControlLine> control_lines(KeyHost host) {
    std::vector<ControlLine> lines;
    for (const KeyRow& row : key_rows()) {
        if (host == KeyHost::Window ? row.window : row.terminal)
            lines.push_back({row.keys, row.what});
    }
    lines.push_back({OTHER_KEYS, TO_THE_PROGRAM});
    return lines;
}

std::string control_line_text(const ControlLine& line, size_t keys_width) {
    std::string text(line.keys);
    // The max keeps resize from cutting keys that are wider than the column; shorter ones are
    // padded with spaces.
    text.resize(std::max(keys_width, text.size()), ' ');
    return text + "  " + std::string(line.action);
}

// Fills each page with as many controls as fit, then marks the pages that have a successor.
std::vector<std::string> control_pages(KeyHost host, size_t width) {
    constexpr std::string_view GAP = "   ";
    constexpr std::string_view MORE = "F1 more";
    std::vector<std::string> pages(1);
    for (const ControlLine& line : control_lines(host)) {
        std::string item = std::string(line.keys) + " " + std::string(line.action);
        std::string& page = pages.back();
        // Room is kept on every line for the word that more follows.
        const size_t room = width > MORE.size() + 2 ? width - MORE.size() - 2 : 0;
        // At width 40 the room is 31: "Space pause / resume" takes 20, and with the gap and the 31
        // of the next item it would be 54, so that item starts a new page.
        if (!page.empty() && page.size() + GAP.size() + item.size() > room) pages.emplace_back();
        // Adding a page may move the strings and leave `page` dangling, so from here on the last
        // page is fetched anew.
        if (!pages.back().empty()) pages.back() += GAP;
        // An item wider than the room is cut to it, and keeps at least one character when there is
        // no room.
        pages.back() += item.substr(0, std::max(room, size_t{1}));
    }
    for (size_t i = 0; i + 1 < pages.size(); ++i) pages[i] += "  " + std::string(MORE);
    // Below ten columns there is no room to keep for the suffix, so this last cut is what holds
    // the lines to the width.
    for (std::string& page : pages) page.resize(std::min(page.size(), width));
    return pages;
}

std::string controls_paragraph() {
    std::string both;
    std::string window_only;
    std::string terminal_only;
    for (const KeyRow& row : key_rows()) {
        // Rows are sorted by where they work, and each list keeps the table's order.
        std::string& list = row.window && row.terminal ? both
                            : row.window               ? window_only
                                                       : terminal_only;
        if (!list.empty()) list += ", ";
        list += std::string(row.keys) + " " + std::string(row.what);
    }
    return wrapped("Keys: " + both + "; in the window only: " + window_only +
                       "; in the terminal only: " + terminal_only + "; every other key goes to " +
                       "the intro.",
                   HELP_WIDTH);
}

}  // namespace host
