// What the benchmarks share: a synthetic data set on disk for the whole run, and a
// virtual machine on it bound to the platform operations.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "machine/machine.h"

namespace bench {

// Written once, on first use, and removed when the run ends.
const std::filesystem::path& data_directory();

struct BoundSession {
    BoundSession();
    std::unique_ptr<machine::Machine> machine;
    std::optional<machine::BoundMachine> bound;
};

}  // namespace bench
