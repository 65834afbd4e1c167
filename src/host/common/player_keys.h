// The keys the window and the terminal keep for themselves, and what each does: the
// one list that their key handling, the controls overlay, `play --help` and the manual
// pages are made from. Every other key goes to the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/dos_keys.h"

namespace host {

enum class KeyAction {
    TogglePause,
    Back,
    Forward,
    Restart,
    FrameStep,
    ToggleSubtitles,
    Help,
    ToggleFullscreen,
    Screenshot,
    Suspend,
    Quit,       // ends the program with 0, as closing the window does
    Interrupt,  // ends it with 130, as Ctrl+C does in a terminal
};

enum class KeyHost { Window, Terminal };

// A key as a host reads it: a named key, or a typed character (letters in lower case),
// with Ctrl and Alt. Shift is in the character.
struct KeyPress {
    std::optional<NamedKey> named;
    char character = 0;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// What a DOS key stands for: an extended key by its name, a control character as Ctrl
// and its letter (but Backspace, Tab, Enter and Escape).
KeyPress key_press_of(DosKey key);

struct KeyBinding {
    KeyPress press;
    KeyAction action;
    // The row of the controls list it is listed in, and what the row says; the keys
    // of one row are next to each other.
    std::string_view keys;
    std::string_view what;
    bool window;
    bool terminal;
    // Only the player's: without its controls the key goes to the program.
    bool player_only;
    // Held down, the key acts again; a switch does not, or it would flicker.
    bool repeats;
};

std::span<const KeyBinding> key_bindings();

// What `press` does in `host`, if it is one of its keys; `player`: with the player's
// controls.
std::optional<KeyAction> key_action(const KeyPress& press, KeyHost host, bool player);
bool action_repeats(KeyAction action);

// One row of the controls list: the keys named together, what they do, and where.
struct KeyRow {
    std::string_view keys;
    std::string_view what;
    bool window;
    bool terminal;
    bool player_only;
};
// In the order the lists give them.
std::vector<KeyRow> key_rows();

struct ControlLine {
    std::string_view keys;
    std::string_view action;
};
// The rows of `host`'s player, in order, and last that other keys go to the program.
std::vector<ControlLine> control_lines(KeyHost host);
// One line per control, keys and action in two columns.
std::string control_line_text(const ControlLine& line, size_t keys_width);
// `host`'s controls as lines of at most `width` characters, one line shown at a time:
// each line but the last ends saying that the help key turns to the next.
std::vector<std::string> control_pages(KeyHost host, size_t width);
// The rows of both players as one paragraph, for `play --help`: "Space pause / resume,
// ... (window only: ...; terminal only: ...)."
std::string controls_paragraph();

}  // namespace host
