// What the fuzz targets share: a scratch directory of their own, files written into
// it, a virtual machine on it bound to the platform operations, and the checks every
// rejection must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "machine/machine.h"

namespace fuzz {

// Made on first use, removed when the process ends.
const std::filesystem::path& scratch_directory();
void write_file(const std::string& name, std::span<const uint8_t> bytes);
void remove_file(const std::string& name);

// A fresh virtual machine on the scratch directory, bound for the object's lifetime.
struct BoundScratch {
    BoundScratch();
    std::unique_ptr<machine::Machine> machine;
    machine::BoundMachine bound;
};

// Stops the run with `what` when `holds` is false, so that libFuzzer keeps the input.
void require(bool holds, const char* what);
// Every recorded fault names one of the thirteen files and says what is wrong in one
// line.
void require_plain_faults();

}  // namespace fuzz
