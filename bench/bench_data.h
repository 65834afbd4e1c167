// What the benchmarks share: the data sets on disk, and a virtual machine on one of
// them bound to the platform operations.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "machine/machine.h"

namespace bench {

// The random synthetic set, whose noise compresses worst: written once, on first
// use, and removed when the run ends.
const std::filesystem::path& data_directory();
// The data set the project ships, which people record.
std::filesystem::path default_data_directory();

struct BoundSession {
    explicit BoundSession(const std::filesystem::path& data = data_directory());
    std::unique_ptr<machine::Machine> machine;
    std::optional<machine::BoundMachine> bound;
};

}  // namespace bench
