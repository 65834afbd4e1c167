// Whole files in and out, for the tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/formats/result.h"

namespace host {

// The file's bytes, or the fault "cannot be read: No such file or directory". Files
// larger than `limit` bytes are refused.
Result<std::vector<uint8_t>> read_file_bytes(const std::string& path, size_t limit = 64u << 20);
// The fault of a file past `limit` bytes: "cannot be read: is larger than 1 MiB".
Fault larger_than(const std::string& path, size_t limit);
Result<void> write_file_bytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace host
