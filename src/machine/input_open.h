// Opening a file to read that may be anything a path can name. A FIFO or a device
// would block or never end, so only a regular file is read; the opening itself never
// waits for a writer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace machine {

// "it is a FIFO, not a regular file" for a file of that kind (`st_mode`).
std::string file_kind_fault(unsigned mode);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ReadFile = std::unique_ptr<std::FILE, FileCloser>;

struct OpenedFile {
    ReadFile file;      // null when it is not open
    std::string fault;  // why not, then: "No such file or directory"
};

// The regular file at `path`, open for binary reading, or why it cannot be opened or
// is not a regular file.
[[nodiscard]] OpenedFile open_regular_file(const std::string& path);

}  // namespace machine
