// What a key of a modern keyboard gives a DOS program: a character, or for an
// extended key 0 followed by its PC scan code. Every front end maps its own key
// events onto `NamedKey` or a typed character, and this one table does the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard.h"

namespace host {

enum class NamedKey {
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

struct DosKey {
    uint8_t character;  // 0 for an extended key
    uint8_t scan_code;  // meaningful for an extended key
};

DosKey dos_key(NamedKey key);
// A typed character: printable ASCII (and control characters) as they are; nothing for
// characters outside ASCII.
std::optional<DosKey> dos_key_for_character(char32_t character);
// The key named as in the web's KeyboardEvent.key ("ArrowUp", "F5", "Enter", "a").
std::optional<DosKey> dos_key_for_web_name(std::string_view key);

void press(machine::Keyboard& keyboard, DosKey key);

}  // namespace host
