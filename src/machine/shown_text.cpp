/*
 * Copies text byte by byte, writing control characters as hexadecimal escapes and leaving other
 * bytes as they are.
 */
#include "machine/shown_text.h"

namespace machine {

std::string without_controls(std::string_view text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += HEX[c >> 4];
        out += HEX[c & 0x0F];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The length check comes first, so a final C2 is not paired with a byte past the end.
        const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            escape(c);
            // The increment consumes the second byte, so C2 9B becomes \xC2\x9B once.
            escape(static_cast<unsigned char>(text[++i]));
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace machine
