#include "text_chunk_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

namespace synthetic {

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    // Most significant byte first, as PNG requires: 8 becomes 0, 0, 0, 8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and data but not the length, so the start is taken after the length
    // is written.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, static_cast<uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9);
    // compressBound gave an upper limit; compress2 has set size to the length used, so the spare
    // tail goes.
    out.resize(size);
    return out;
}

// Deflates `input` into `out` up to a full flush (or, with Z_FINISH, the end).
void deflate_into(z_stream& stream, std::vector<uint8_t>& input, int flush,
                  std::vector<uint8_t>& out) {
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    uint8_t buffer[64 << 10];
    do {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
}

// A zlib stream of `row`, then `trailing_mib` MiB of zeros. After a full flush the
// compressor starts afresh, so a MiB compressed once is repeated as it is; the
// checksum at the end is that of one MiB, which no reader gets to.
std::vector<uint8_t> row_then_zeros(std::vector<uint8_t> row, size_t trailing_mib) {
    z_stream stream{};
    deflateInit(&stream, 9);
    std::vector<uint8_t> out;
    deflate_into(stream, row, Z_FULL_FLUSH, out);
    std::vector<uint8_t> zeros(1 << 20), segment;
    deflate_into(stream, zeros, Z_FULL_FLUSH, segment);
    for (size_t i = 0; i < trailing_mib; ++i) out.insert(out.end(), segment.begin(), segment.end());
    std::vector<uint8_t> none;
    deflate_into(stream, none, Z_FINISH, out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::vector<uint8_t> hostile_png(const HostilePng& spec) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(spec.width));
    put_u32(header, static_cast<uint32_t>(spec.height));
    header.insert(header.end(), {8, static_cast<uint8_t>(spec.indexed ? 3 : 2), 0, 0, 0});
    put_chunk(png, "IHDR", header);
    if (spec.indexed) put_chunk(png, "PLTE", std::vector<uint8_t>(16 * 3, 0));
    std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const std::vector<uint8_t> compressed = deflated(std::vector<uint8_t>(spec.text_bytes, 'a'));
    text.insert(text.end(), compressed.begin(), compressed.end());
    for (int i = 0; i < spec.text_chunks; ++i) put_chunk(png, "zTXt", text);
    // One row: its filter byte, then the pixels.
    const size_t row = 1 + static_cast<size_t>(spec.width) * (spec.indexed ? 1 : 3);
    if (spec.trailing_mib == 0) {
        put_chunk(png, "IDAT", deflated(std::vector<uint8_t>(row)));
    } else {
        const std::vector<uint8_t> data =
            row_then_zeros(std::vector<uint8_t>(row), spec.trailing_mib);
        constexpr size_t CHUNK = 1 << 20;
        for (size_t at = 0; at < data.size(); at += CHUNK)
            put_chunk(png, "IDAT",
                      std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(at),
                                           data.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(data.size(), at + CHUNK))));
    }
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace synthetic
