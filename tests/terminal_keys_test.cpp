// What the terminal's key sequences give the program.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "host/common/dos_keys.h"
#include "host/terminal/terminal_keys.h"

namespace {

using host::DosKey;
using host::NamedKey;

// A key as the program reads it: the character, and the scan code after a 0.
using Codes = std::vector<std::pair<int, int>>;
Codes codes(const std::vector<DosKey>& keys) {
    Codes result;
    for (DosKey key : keys)
        result.emplace_back(key.character, key.character == 0 ? key.scan_code : 0);
    return result;
}

DosKey named(NamedKey key) {
    return host::dos_key(key);
}
DosKey typed(char c) {
    return {static_cast<uint8_t>(c), 0};
}

std::vector<DosKey> keys_of(std::string_view bytes, bool flush = true) {
    host::TerminalKeys reader;
    std::vector<DosKey> keys;
    reader.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, keys);
    if (flush) reader.flush(keys);
    return keys;
}

TEST(TerminalKeys, SequencesAndCharactersBecomeDosKeys) {
    struct Case {
        std::string_view bytes;
        std::vector<DosKey> want;
    };
    const Case cases[] = {
        {"\x1b[A", {named(NamedKey::Up)}},
        {"\x1b[B", {named(NamedKey::Down)}},
        {"\x1bOC", {named(NamedKey::Right)}},    // application cursor mode
        {"\x1b[1;5D", {named(NamedKey::Left)}},  // with Ctrl
        {"\x1b[H", {named(NamedKey::Home)}},
        {"\x1b[1~", {named(NamedKey::Home)}},
        {"\x1b[7~", {named(NamedKey::Home)}},  // rxvt
        {"\x1bOF", {named(NamedKey::End)}},
        {"\x1b[4~", {named(NamedKey::End)}},
        {"\x1b[5~", {named(NamedKey::PageUp)}},
        {"\x1b[6;2~", {named(NamedKey::PageDown)}},
        {"\x1b[2~", {named(NamedKey::Insert)}},
        {"\x1b[3~", {named(NamedKey::Delete)}},
        {"\x1bOP", {named(NamedKey::F1)}},
        {"\x1b[[A", {named(NamedKey::F1)}},  // the Linux console
        {"\x1b[11~", {named(NamedKey::F1)}},
        {"\x1b[1;2P", {named(NamedKey::F1)}},  // with Shift
        {"\x1bOS", {named(NamedKey::F4)}},
        {"\x1b[[E", {named(NamedKey::F5)}},
        {"\x1b[15~", {named(NamedKey::F5)}},
        {"\x1b[17~", {named(NamedKey::F6)}},
        {"\x1b[21~", {named(NamedKey::F10)}},
        {"\x1b[23~", {named(NamedKey::F11)}},
        {"\x1b[24~", {named(NamedKey::F12)}},
        {"\r", {named(NamedKey::Enter)}},
        {"\x7f", {named(NamedKey::Backspace)}},
        {"\x08", {named(NamedKey::Backspace)}},
        {"\t", {named(NamedKey::Tab)}},
        {"\x1b", {named(NamedKey::Escape)}},  // alone, once the wait is over
        {"aZ 9~", {typed('a'), typed('Z'), typed(' '), typed('9'), typed('~')}},
        {"\x1bx", {named(NamedKey::Escape), typed('x')}},  // Alt+x
        {"\x1b\x1b[A", {named(NamedKey::Escape), named(NamedKey::Up)}},
        {"\x1b[A\x1b[B", {named(NamedKey::Up), named(NamedKey::Down)}},
        {"\x1b[200~", {}},               // bracketed paste start: no key
        {"\x1b[?1;2c", {}},              // a terminal's answer, not a key
        {"\x1b[I", {}},                  // focus in
        {"\x1b[\x01", {typed('\x01')}},  // broken off: the byte counts on its own
        {"\xc3\xa9", {}},                // outside ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes(keys_of(c.bytes)), codes(c.want))
            << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(TerminalKeys, AnEscapeWaitsForMoreAndASequenceMaySpanReads) {
    host::TerminalKeys reader;
    std::vector<DosKey> keys;
    auto feed = [&](std::string_view bytes) {
        reader.feed({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, keys);
    };
    feed("\x1b");
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(reader.pending());
    feed("[");
    EXPECT_TRUE(reader.pending());
    feed("2");
    feed("4~");
    EXPECT_FALSE(reader.pending());
    EXPECT_EQ(codes(keys), codes({named(NamedKey::F12)}));

    keys.clear();
    feed("\x1b[1;");  // cut off: nothing when the wait ends
    reader.flush(keys);
    EXPECT_EQ(codes(keys), Codes{});
    EXPECT_FALSE(reader.pending());
}

// The codes a PC's BIOS gives for each key, written out here rather than taken from
// the table the front ends share, so that a wrong entry there shows.
TEST(DosKeys, EveryNamedKeyGivesThePcCodes) {
    struct Case {
        std::string_view web_name;
        int character;
        int scan_code;  // after a 0
    };
    const Case cases[] = {
        {"Enter", 0x0D, 0},     {"Escape", 0x1B, 0},     {"Backspace", 0x08, 0},
        {"Tab", 0x09, 0},       {"ArrowUp", 0, 0x48},    {"ArrowDown", 0, 0x50},
        {"ArrowLeft", 0, 0x4B}, {"ArrowRight", 0, 0x4D}, {"Home", 0, 0x47},
        {"End", 0, 0x4F},       {"PageUp", 0, 0x49},     {"PageDown", 0, 0x51},
        {"Insert", 0, 0x52},    {"Delete", 0, 0x53},     {"F1", 0, 0x3B},
        {"F2", 0, 0x3C},        {"F3", 0, 0x3D},         {"F4", 0, 0x3E},
        {"F5", 0, 0x3F},        {"F6", 0, 0x40},         {"F7", 0, 0x41},
        {"F8", 0, 0x42},        {"F9", 0, 0x43},         {"F10", 0, 0x44},
        {"F11", 0, 0x85},       {"F12", 0, 0x86},        {"a", 'a', 0},
        {"A", 'A', 0},          {" ", ' ', 0},
    };
    for (const Case& c : cases) {
        auto key = host::dos_key_for_web_name(c.web_name);
        ASSERT_TRUE(key) << c.web_name;
        EXPECT_EQ(codes({*key}), (Codes{{c.character, c.scan_code}})) << c.web_name;
    }
    for (std::string_view nothing : {"Shift", "Control", "Alt", "Unidentified", "\xC3\xA9"})
        EXPECT_FALSE(host::dos_key_for_web_name(nothing)) << nothing;
}

}  // namespace
