// Reads what a terminal sends for keys: typed characters, and the escape sequences of
// the keys that type none (arrows, Home to Page Down, Insert, Delete, F1 to F12) in the
// forms xterm, the Linux console and rxvt send them, with or without modifiers. A lone
// ESC is the Escape key only once nothing has followed it for a moment, which the
// reader's owner judges by time and tells with `flush`.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/common/dos_keys.h"

namespace host {

class TerminalKeys {
  public:
    // Appends the keys that `bytes` complete to `keys`.
    void feed(std::span<const uint8_t> bytes, std::vector<DosKey>& keys);
    // An ESC, or a sequence begun by one, waits for more.
    bool pending() const { return state_ != State::Ground; }
    // Nothing more came: a lone ESC is the Escape key, an unfinished sequence nothing.
    void flush(std::vector<DosKey>& keys);

  private:
    enum class State { Ground, Escape, Csi, Ss3, ConsoleFunction };
    void ground(uint8_t byte, std::vector<DosKey>& keys);
    void finish_csi(uint8_t final_byte, std::vector<DosKey>& keys);

    State state_ = State::Ground;
    std::string parameters_;
};

}  // namespace host
