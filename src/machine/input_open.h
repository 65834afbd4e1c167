// Opening a file to read that may be anything a path can name. A FIFO or a device
// would block or never end, so only a regular file is read; the opening itself never
// waits for a writer.
#pragma once

#include <cstdio>
#include <string>

namespace machine {

// "it is a FIFO, not a regular file" for a file of that kind (`st_mode`).
std::string file_kind_fault(unsigned mode);

// The regular file at `path`, open for binary reading; nothing, with `error` saying
// why, when it cannot be opened or is not a regular file.
std::FILE* open_regular_file(const std::string& path, std::string& error);

}  // namespace machine
