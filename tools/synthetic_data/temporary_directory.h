// A directory of the program's own for data sets and scratch files: made fresh under
// the system's temporary directory, its name `prefix` and six random characters, and
// removed with everything in it when the object goes. It never takes, nor removes, a
// path that someone else made. For the tests, the benchmarks and the fuzzers.
#pragma once

#include <filesystem>
#include <string>

namespace synthetic {

class TemporaryDirectory {
  public:
    // Throws std::runtime_error when no directory can be made.
    explicit TemporaryDirectory(const std::string& prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace synthetic
