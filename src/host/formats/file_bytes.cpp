/*
 * Reads a whole file into memory in chunks, up to a limit, and writes one through an OutputFile.
 * Both report a failure as text in `error`.
 */
#include "host/formats/file_bytes.h"

#include "host/formats/output_file.h"
#include "machine/input_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {
struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path, std::string& error,
                                                    size_t limit) {
    std::unique_ptr<std::FILE, Closer> file(machine::open_regular_file(path, error));
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // Tested before the chunk is added, so the vector never outgrows the limit; exactly
        // `limit` bytes still pass.
        if (bytes.size() + got > limit) {
            error = "is larger than " + std::to_string(limit >> 20) + " MiB";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(file.get())) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

bool write_file_bytes(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    auto file = OutputFile::create(path, error);
    if (!file) return false;
    // The result can be dropped: a failed write is remembered and commit reports it.
    file->write(bytes);
    return file->commit(error);
}

}  // namespace host
