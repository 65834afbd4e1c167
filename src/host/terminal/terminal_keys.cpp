/*
 * Decodes the byte stream of a terminal into DOS keys with a state machine that keeps its place
 * between calls, so a sequence split over two reads still comes out as one key. `feed` drives it:
 * plain bytes go to `ground`, a finished ESC [ sequence to `finish_csi`, and both kinds of
 * sequence end in a lookup in the constant tables. A byte or sequence without an entry gives no
 * key. An ESC stays undecided until the next byte or a `flush` settles it.
 */
#include "host/terminal/terminal_keys.h"

#include <array>
#include <optional>

namespace host {

namespace {

// A row of either table: `code` is a final letter in FINAL_KEYS and a decimal number in
// TILDE_KEYS.
struct SequenceKey {
    int code;
    NamedKey key;
};

// ESC [ letter and ESC O letter.
constexpr std::array<SequenceKey, 10> FINAL_KEYS = {{
    {'A', NamedKey::Up},
    {'B', NamedKey::Down},
    {'C', NamedKey::Right},
    {'D', NamedKey::Left},
    {'H', NamedKey::Home},
    {'F', NamedKey::End},
    {'P', NamedKey::F1},
    {'Q', NamedKey::F2},
    {'R', NamedKey::F3},
    {'S', NamedKey::F4},
}};

// ESC [ number ~, by the number before any modifier.
constexpr std::array<SequenceKey, 20> TILDE_KEYS = {{
    {1, NamedKey::Home},   {2, NamedKey::Insert},   {3, NamedKey::Delete}, {4, NamedKey::End},
    {5, NamedKey::PageUp}, {6, NamedKey::PageDown}, {7, NamedKey::Home},   {8, NamedKey::End},
    {11, NamedKey::F1},    {12, NamedKey::F2},      {13, NamedKey::F3},    {14, NamedKey::F4},
    {15, NamedKey::F5},    {17, NamedKey::F6},      {18, NamedKey::F7},    {19, NamedKey::F8},
    {20, NamedKey::F9},    {21, NamedKey::F10},     {23, NamedKey::F11},   {24, NamedKey::F12},
}};

// An unlisted code gives nullopt, which the callers take as a sequence to swallow without a key.
template <size_t N>
std::optional<NamedKey> look_up(const std::array<SequenceKey, N>& table, int code) {
    for (const SequenceKey& entry : table) {
        if (entry.code == code) return entry.key;
    }
    return std::nullopt;
}

// Stops at the first character that is no digit, so "15;2" (F5 with a modifier) gives 15. Empty
// parameters give 0, which TILDE_KEYS does not list.
int leading_number(const std::string& parameters) {
    int number = 0;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        // Up to 32 digits can be stored, which would overflow an int. "99999" stops at 9999,
        // already beyond every listed number.
        if (number > 1000) break;
    }
    return number;
}

}  // namespace

void TerminalKeys::ground(uint8_t byte, std::vector<DosKey>& keys) {
    switch (byte) {
        case 0x1B:
            state_ = State::Escape;
            return;
        case 0x0D:
            keys.push_back(dos_key(NamedKey::Enter));
            return;
        // Terminals differ in which of these two bytes their Backspace key sends.
        case 0x08:
        case 0x7F:
            keys.push_back(dos_key(NamedKey::Backspace));
            return;
        case 0x09:
            keys.push_back(dos_key(NamedKey::Tab));
            return;
        default:
            if (auto key = dos_key_for_character(byte)) keys.push_back(*key);
    }
}

// Modifiers are read past: ESC [ 1 ; 5 C arrives as "1;5" with final C and gives plain Right.
void TerminalKeys::finish_csi(uint8_t final_byte, std::vector<DosKey>& keys) {
    std::optional<NamedKey> key;
    if (final_byte == '~') {
        key = look_up(TILDE_KEYS, leading_number(parameters_));
    } else if (final_byte < 'P' || final_byte > 'S' || !parameters_.empty()) {
        // F1 to F4 come as ESC [ P to S only with a modifier (ESC [ 1 ; 2 P).
        key = look_up(FINAL_KEYS, final_byte);
    }
    if (key) keys.push_back(dos_key(*key));
}

void TerminalKeys::feed(std::span<const uint8_t> bytes, std::vector<DosKey>& keys) {
    for (uint8_t byte : bytes) {
        switch (state_) {
            case State::Ground:
                ground(byte, keys);
                break;
            case State::Escape:
                if (byte == '[') {
                    state_ = State::Csi;
                    parameters_.clear();
                } else if (byte == 'O') {
                    state_ = State::Ss3;
                } else {
                    // Escape, then whatever came after it (Alt with a key sends both).
                    keys.push_back(dos_key(NamedKey::Escape));
                    // The state goes back before `ground` runs, because `ground` may set it again:
                    // ESC ESC gives one Escape and leaves the second ESC waiting.
                    state_ = State::Ground;
                    ground(byte, keys);
                }
                break;
            case State::Csi:
                // '[' is 0x5B and would also pass as a final byte below, so this test has to come
                // first.
                if (byte == '[' && parameters_.empty()) {
                    state_ = State::ConsoleFunction;
                } else if (byte >= 0x20 && byte <= 0x3F) {
                    // Beyond 32 bytes the rest is dropped but the state stays, so an overlong
                    // sequence is still swallowed up to its final byte.
                    if (parameters_.size() < 32) parameters_ += static_cast<char>(byte);
                } else if (byte >= 0x40 && byte <= 0x7E) {
                    finish_csi(byte, keys);
                    state_ = State::Ground;
                } else {
                    // Not a sequence after all: drop it and take the byte afresh.
                    state_ = State::Ground;
                    ground(byte, keys);
                }
                break;
            case State::Ss3:
                // A single byte completes ESC O, whether or not it names a key.
                state_ = State::Ground;
                if (byte == 'M') {
                    keys.push_back(dos_key(NamedKey::Enter));
                } else if (auto key = look_up(FINAL_KEYS, byte)) {
                    keys.push_back(dos_key(*key));
                }
                break;
            case State::ConsoleFunction:
                // The Linux console's F1 to F5: ESC [ [ A to E.
                state_ = State::Ground;
                // Counts on F1 to F5 being consecutive in NamedKey: 'C' is F1 + 2, F3.
                if (byte >= 'A' && byte <= 'E')
                    keys.push_back(dos_key(
                        static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (byte - 'A'))));
                break;
        }
    }
}

// `parameters_` may keep old text here; `feed` clears it when the next ESC [ begins.
void TerminalKeys::flush(std::vector<DosKey>& keys) {
    if (state_ == State::Escape) keys.push_back(dos_key(NamedKey::Escape));
    state_ = State::Ground;
}

}  // namespace host
