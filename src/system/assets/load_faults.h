// What the loaders found wrong with the data files, one entry per fault in
// `load_faults`. Start-up stops before touching the timer or the display when there
// is any.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LoadFault {
    std::string file;
    std::string message;
    friend bool operator==(const LoadFault&, const LoadFault&) = default;
};

// 14640 -> "14,640".
std::string with_commas(long long value);

// Input shown in a message: in double quotes, bytes outside printable ASCII (escape
// sequences, UTF-8) as \xNN, cut to its first `shown` bytes with the length said.
std::string quoted(std::string_view text, size_t shown = 40);
