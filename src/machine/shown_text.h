// Text from outside the program (file and directory names, which may hold any byte)
// as it may be shown on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace machine {

// `text` with every control character (C0, DEL, and C1 as UTF-8 writes them) as \xNN,
// so that a name shown on a terminal cannot move its cursor or set its title.
std::string without_controls(std::string_view text);

}  // namespace machine
