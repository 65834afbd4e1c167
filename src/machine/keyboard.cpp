/*
 * Queues keystrokes and hands them out one byte per read, so an extended key takes two reads.
 */
#include "machine/keyboard.h"

namespace machine {

void Keyboard::press_character(uint8_t character) {
    if (keys_.size() < CAPACITY) keys_.push_back({character, 0});
}

void Keyboard::press_extended(uint8_t scan_code) {
    if (keys_.size() < CAPACITY) keys_.push_back({0, scan_code});
}

std::optional<uint8_t> Keyboard::take_character() {
    if (pending_scan_) {
        uint8_t scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    if (keys_.empty()) return std::nullopt;
    Keystroke key = keys_.front();
    keys_.pop_front();
    // The key has already left the queue, so its scan code waits here: extended 0x48 reads as 0,
    // then 0x48.
    if (key.character == 0) pending_scan_ = key.scan_code;
    return key.character;
}

}  // namespace machine
