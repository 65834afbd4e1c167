// Whole files in and out, for the tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// The file's bytes, or nothing with `error` saying why ("No such file or directory").
// Files larger than `limit` bytes are refused.
[[nodiscard]] std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path,
                                                                  std::string& error,
                                                                  size_t limit = 64u << 20);
[[nodiscard]] bool write_file_bytes(const std::string& path, std::span<const uint8_t> bytes,
                                    std::string& error);

}  // namespace host
