/*
 * Turns a named key, a typed character or a web key name into a DosKey and passes it to the
 * machine's keyboard. Both name lookups scan the one KEYS table, so a row added there serves both.
 * A character of 0 marks an extended key, and press chooses the keyboard call by it.
 */
#include "host/common/dos_keys.h"

#include <array>
#include <utility>

namespace host {

namespace {

struct KeyEntry {
    NamedKey key;
    std::string_view web_name;
    DosKey dos;
};

// The count must match the rows: with too few, the array is padded with zeroed entries, whose
// empty web name would match an empty key name.
constexpr std::array<KeyEntry, 26> KEYS = {{
    {NamedKey::Enter, "Enter", {0x0D, 0x1C}},
    {NamedKey::Escape, "Escape", {0x1B, 0x01}},
    {NamedKey::Backspace, "Backspace", {0x08, 0x0E}},
    {NamedKey::Tab, "Tab", {0x09, 0x0F}},
    {NamedKey::Up, "ArrowUp", {0, 0x48}},
    {NamedKey::Down, "ArrowDown", {0, 0x50}},
    {NamedKey::Left, "ArrowLeft", {0, 0x4B}},
    {NamedKey::Right, "ArrowRight", {0, 0x4D}},
    {NamedKey::Home, "Home", {0, 0x47}},
    {NamedKey::End, "End", {0, 0x4F}},
    {NamedKey::PageUp, "PageUp", {0, 0x49}},
    {NamedKey::PageDown, "PageDown", {0, 0x51}},
    {NamedKey::Insert, "Insert", {0, 0x52}},
    {NamedKey::Delete, "Delete", {0, 0x53}},
    {NamedKey::F1, "F1", {0, 0x3B}},
    {NamedKey::F2, "F2", {0, 0x3C}},
    {NamedKey::F3, "F3", {0, 0x3D}},
    {NamedKey::F4, "F4", {0, 0x3E}},
    {NamedKey::F5, "F5", {0, 0x3F}},
    {NamedKey::F6, "F6", {0, 0x40}},
    {NamedKey::F7, "F7", {0, 0x41}},
    {NamedKey::F8, "F8", {0, 0x42}},
    {NamedKey::F9, "F9", {0, 0x43}},
    {NamedKey::F10, "F10", {0, 0x44}},
    {NamedKey::F11, "F11", {0, 0x85}},
    {NamedKey::F12, "F12", {0, 0x86}},
}};

}  // namespace

DosKey dos_key(NamedKey key) {
    for (const KeyEntry& entry : KEYS) {
        if (entry.key == key) return entry.dos;
    }
    // Reached only by a key that has no row in the table.
    return {0, 0};
}

std::optional<DosKey> dos_key_for_character(char32_t character) {
    if (character >= 0x80) return std::nullopt;
    return DosKey{static_cast<uint8_t>(character), 0};
}

std::optional<DosKey> dos_key_for_web_name(std::string_view key) {
    for (const KeyEntry& entry : KEYS) {
        if (entry.web_name == key) return entry.dos;
    }
    // A one-character name is the character typed (with Shift applied).
    if (key.size() == 1) return dos_key_for_character(static_cast<unsigned char>(key[0]));
    // A character outside ASCII also ends here when the name is UTF-8, since it takes at least two
    // bytes and fails the length test.
    return std::nullopt;  // Shift, Control, Alt and the like give nothing
}

void press(machine::Keyboard& keyboard, DosKey key) {
    // For a character key the scan code is dropped: Enter sends 0x0D and its 0x1C goes unused.
    if (key.character == 0) {
        keyboard.press_extended(key.scan_code);
    } else {
        keyboard.press_character(key.character);
    }
}

}  // namespace host
