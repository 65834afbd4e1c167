#include "scr_file.h"

#include <fstream>

namespace picture_art {

namespace {

void put_word(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xff));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

}  // namespace

std::vector<uint8_t> encode_scr(const Canvas& canvas, int16_t origin_x, int16_t origin_y) {
    const int row_bytes = canvas.width() / 8;
    std::vector<uint8_t> out;
    out.reserve(8 + static_cast<std::size_t>(row_bytes * canvas.height() * 4));
    put_word(out, static_cast<uint16_t>(origin_x));
    put_word(out, static_cast<uint16_t>(origin_y));
    put_word(out, static_cast<uint16_t>(row_bytes));
    put_word(out, static_cast<uint16_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int byte = 0; byte < row_bytes; ++byte) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if ((canvas.at(byte * 8 + bit, y) >> plane) & 1)
                        bits = static_cast<uint8_t>(bits | (0x80 >> bit));
                out.push_back(bits);
            }
    return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace picture_art
