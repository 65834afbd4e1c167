/*
 * Turns terminal input into DOS keys, one byte at a time, with the position inside an escape
 * sequence held in `state_` from one call to the next. `feed` routes the bytes: `ground` takes
 * those outside a sequence, and `finish_csi` the end of an ESC [ sequence, whose parameters have
 * been gathered in `parameters_`. Two switch functions map final letters and numbers to named
 * keys, and what they do not know is swallowed without a key. The caller has to call `flush` when
 * input pauses, or a lone ESC would wait for the next byte.
 */
#include "host/terminal_keys.h"

#include <optional>

namespace host {

namespace {

// Serves ESC [ and ESC O alike. It accepts P to S unconditionally, so the rule about bare ESC [ P
// to S is kept by `finish_csi`.
std::optional<NamedKey> key_for_final(uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
            return NamedKey::Up;
        case 'B':
            return NamedKey::Down;
        case 'C':
            return NamedKey::Right;
        case 'D':
            return NamedKey::Left;
        case 'H':
            return NamedKey::Home;
        case 'F':
            return NamedKey::End;
        case 'P':
            return NamedKey::F1;
        case 'Q':
            return NamedKey::F2;
        case 'R':
            return NamedKey::F3;
        case 'S':
            return NamedKey::F4;
        default:
            return std::nullopt;
    }
}

// ESC [ n ~, as the number before any modifier says.
std::optional<NamedKey> key_for_tilde(int number) {
    // The numbering has gaps: 16 and 22 fall to the default and give no key. Home and End have two
    // numbers each because terminals differ in which they send.
    switch (number) {
        case 1:
        case 7:
            return NamedKey::Home;
        case 2:
            return NamedKey::Insert;
        case 3:
            return NamedKey::Delete;
        case 4:
        case 8:
            return NamedKey::End;
        case 5:
            return NamedKey::PageUp;
        case 6:
            return NamedKey::PageDown;
        case 11:
            return NamedKey::F1;
        case 12:
            return NamedKey::F2;
        case 13:
            return NamedKey::F3;
        case 14:
            return NamedKey::F4;
        case 15:
            return NamedKey::F5;
        case 17:
            return NamedKey::F6;
        case 18:
            return NamedKey::F7;
        case 19:
            return NamedKey::F8;
        case 20:
            return NamedKey::F9;
        case 21:
            return NamedKey::F10;
        case 23:
            return NamedKey::F11;
        case 24:
            return NamedKey::F12;
        default:
            return std::nullopt;
    }
}

// Reads the digits in front and ignores the rest: "3;5" gives 3, Delete with its modifier dropped.
// Without a leading digit the result is 0, which matches no key.
int leading_number(const std::string& parameters) {
    int number = 0;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        // Ends long digit runs before the int can overflow: "20000" stops at 2000, which is no key
        // either.
        if (number > 1000) break;
    }
    return number;
}

}  // namespace

// Takes a byte that belongs to no sequence. ESC adds no key yet, since it may begin a sequence; a
// byte that has no DOS key is dropped.
void TerminalKeys::ground(uint8_t byte, std::vector<DosKey>& keys) {
    switch (byte) {
        case 0x1B:
            state_ = State::Escape;
            return;
        case 0x0D:
            keys.push_back(dos_key(NamedKey::Enter));
            return;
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

// Runs once per ESC [ sequence, at its final byte. ESC [ 1 ; 2 P has the parameters "1;2" and
// gives F1; for a letter the parameters matter just by being there or not.
void TerminalKeys::finish_csi(uint8_t final_byte, std::vector<DosKey>& keys) {
    std::optional<NamedKey> key;
    if (final_byte == '~') {
        key = key_for_tilde(leading_number(parameters_));
    } else if (final_byte < 'P' || final_byte > 'S' || !parameters_.empty()) {
        // F1 to F4 come as ESC [ P to S only with a modifier (ESC [ 1 ; 2 P).
        key = key_for_final(final_byte);
    }
    if (key) keys.push_back(dos_key(*key));
}

// Appends to `keys` without clearing it, so keys from earlier calls stay in front in typing order.
void TerminalKeys::feed(std::span<const uint8_t> bytes, std::vector<DosKey>& keys) {
    for (uint8_t byte : bytes) {
        switch (state_) {
            case State::Ground:
                ground(byte, keys);
                break;
            case State::Escape:
                if (byte == '[') {
                    state_ = State::Csi;
                    // The last sequence's parameters are still there, and would otherwise run into
                    // this one's number.
                    parameters_.clear();
                } else if (byte == 'O') {
                    state_ = State::Ss3;
                } else {
                    // Escape, then whatever came after it (Alt with a key sends both).
                    keys.push_back(dos_key(NamedKey::Escape));
                    // Set before `ground`, which may itself start a new sequence; the other way
                    // round, the second ESC of ESC ESC would be forgotten.
                    state_ = State::Ground;
                    ground(byte, keys);
                }
                break;
            case State::Csi:
                if (byte == '[' && parameters_.empty()) {
                    state_ = State::ConsoleFunction;
                } else if (byte >= 0x20 && byte <= 0x3F) {
                    // The cap bounds memory against endless input. The number wanted stands at the
                    // front, so what is cut off does not change it.
                    if (parameters_.size() < 32) parameters_ += static_cast<char>(byte);
                } else if (byte >= 0x40 && byte <= 0x7E) {
                    finish_csi(byte, keys);
                    state_ = State::Ground;
                } else {
                    // Not a sequence after all: drop it and take the byte afresh.
                    state_ = State::Ground;
                    // A control byte lands here, so an ESC in the middle of a sequence abandons it
                    // and begins another.
                    ground(byte, keys);
                }
                break;
            case State::Ss3:
                state_ = State::Ground;
                // ESC O M is the keypad's Enter in application mode.
                if (byte == 'M') {
                    keys.push_back(dos_key(NamedKey::Enter));
                } else if (auto key = key_for_final(byte)) {
                    keys.push_back(dos_key(*key));
                }
                break;
            case State::ConsoleFunction:
                // The Linux console's F1 to F5: ESC [ [ A to E.
                state_ = State::Ground;
                // The offset from 'A' is added to F1, so 'E' gives F1 + 4, F5; this needs the
                // enumerators to follow one another.
                if (byte >= 'A' && byte <= 'E')
                    keys.push_back(dos_key(
                        static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (byte - 'A'))));
                break;
        }
    }
}

// Leaves Ground whatever the state was, so the next byte is read as a fresh key.
void TerminalKeys::flush(std::vector<DosKey>& keys) {
    if (state_ == State::Escape) keys.push_back(dos_key(NamedKey::Escape));
    state_ = State::Ground;
}

}  // namespace host
