// Reads back a PNG that a program under test wrote, as RGBA words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

// Empty when the file is not a readable PNG.
std::vector<uint32_t> read_png(const std::filesystem::path& path, int& width, int& height);

}  // namespace testing_support
