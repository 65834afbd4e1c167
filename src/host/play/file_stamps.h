// What a look at the data files sees of each: whether it is there, its size, when it was
// written and changed, and its inode, so that a file renamed over another of the same
// size and time is told apart too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace host {

struct FileStamp {
    bool exists = false;
    uintmax_t size = 0;
    std::pair<int64_t, long> written{}, changed{};
    uintmax_t inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The thirteen data files in each directory, in order.
std::vector<std::filesystem::path> data_file_paths(
    const std::vector<std::filesystem::path>& directories);

// A stamp for each file; one that is missing or not a regular file does not exist.
std::vector<FileStamp> file_stamps(const std::vector<std::filesystem::path>& files);

}  // namespace host
