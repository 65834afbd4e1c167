// The files the page gives a play: it hands the program their bytes by name, from the
// page's own memory, and the machine reads its data files from what it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "machine/held_files.h"

namespace host {

// The bytes of the page's file `name`, or nothing when the page gives none by that name.
std::optional<std::vector<uint8_t>> page_file(const char* name);

// The font and the twelve pictures as a machine holds them, from `directory` (as faults
// name it); one the page does not give is refused as a missing file is.
std::shared_ptr<const machine::HeldFiles> page_data_files(const std::filesystem::path& directory);

}  // namespace host
