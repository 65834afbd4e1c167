// The screen at the end of the presentation, as the model renders it on the virtual
// clock: what the front ends must show during the final wait.
#pragma once

#include <cstdint>
#include <filesystem>

#include "machine/render.h"

namespace testing_support {

// `border`, when given, receives the border's colour.
machine::Frame last_frame(const std::filesystem::path& data, uint32_t* border = nullptr);

}  // namespace testing_support
