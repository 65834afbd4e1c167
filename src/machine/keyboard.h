// The BIOS type-ahead buffer behind the DOS key read.
//
// Keystrokes collect in order while the program is busy, up to the buffer's fifteen;
// further ones are dropped, as the BIOS drops them. A keystroke with a character gives
// that character; an extended key (arrows, function keys) gives 0 and, on the next
// read, its scan code. Shift, Ctrl and Alt alone are never buffered. When the input
// has ended (standard input closed), an empty buffer answers at once.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace machine {

class Keyboard {
  public:
    static constexpr size_t CAPACITY = 15;

    void press_character(uint8_t character);
    void press_extended(uint8_t scan_code);
    void end_input() { ended_ = true; }

    bool input_ended() const { return ended_; }
    bool has_character() const { return pending_scan_.has_value() || !keys_.empty(); }
    size_t buffered_keys() const { return keys_.size(); }
    // Keys typed now would be dropped: a host need not read its input again until the
    // program has taken one, or until some time has passed.
    bool full() const { return keys_.size() >= CAPACITY; }
    // The next character, when there is one.
    std::optional<uint8_t> take_character();

  private:
    struct Keystroke {
        uint8_t character;
        uint8_t scan_code;
    };
    std::deque<Keystroke> keys_;
    std::optional<uint8_t> pending_scan_;
    bool ended_ = false;
};

}  // namespace machine
