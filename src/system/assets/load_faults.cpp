/*
 * Builds the text of fault messages: numbers grouped by thousands, and file bytes made printable.
 */
#include "system/assets/load_faults.h"

std::string with_commas(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: in 14640 before index 2, with
        // three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string quoted(std::string_view text, size_t shown) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, so bytes from 80h up index `HEX` with 0 to 15.
    for (unsigned char c : text.substr(0, shown)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    out += '"';
    if (text.size() > shown)
        out += "... (" + with_commas(static_cast<long long>(text.size())) + " bytes)";
    return out;
}
