/*
 * Writes by way of a temporary file; a failed write is remembered there and comes back from
 * commit().
 */
#include "host/formats/file_bytes.h"

#include "host/formats/output_file.h"

namespace host {

Result<void> write_file_bytes(const std::string& path, std::span<const uint8_t> bytes) {
    auto file = OutputFile::create(path);
    if (!file) return std::move(file).fault();
    file->write(bytes);
    return file->commit();
}

}  // namespace host
