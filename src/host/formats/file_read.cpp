/*
 * Reads a regular file chunk by chunk up to a limit, wording each failure as a fault that names
 * the path.
 */
#include "host/formats/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/input_open.h"

namespace host {

Fault larger_than(const std::string& path, size_t limit) {
    return Fault{path, "cannot be read: is larger than " + std::to_string(limit >> 20) + " MiB"};
}

Result<std::vector<uint8_t>> read_file_bytes(const std::string& path, size_t limit) {
    const auto refused = [&path](const std::string& reason) {
        return Fault{path, "cannot be read: " + reason};
    };
    auto [file, fault] = machine::open_regular_file(path);
    if (!file) return refused(fault);
    std::vector<uint8_t> bytes;
    uint8_t chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // Tested before the chunk is added, so the vector never holds more than `limit` bytes;
        // exactly `limit` is accepted.
        if (bytes.size() + got > limit) return larger_than(path, limit);
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread gives 0 at the end and on an error alike.
    if (std::ferror(file.get())) return refused(std::strerror(errno));
    return bytes;
}

}  // namespace host
