// A directory of a test's own: made fresh under the temporary directory, named after
// the running test (and unique, so that runs side by side and processes with one pid,
// as under node, never meet), and removed with everything in it when the object goes,
// also when an assertion ended the test early.
#pragma once

#include <filesystem>
#include <string>

#include "temporary_directory.h"

namespace testing_support {

class ScratchDirectory : public synthetic::TemporaryDirectory {
  public:
    ScratchDirectory();

    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path() / name;
    }
    // The path as text, for command lines.
    std::string string() const { return path().string(); }
};

}  // namespace testing_support
