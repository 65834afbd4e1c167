// The end of the presentation as the model plays it on the virtual clock: the screen
// the front ends must show during the final wait, and when that wait begins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/common/subtitles.h"
#include "machine/pit.h"
#include "machine/render.h"

namespace testing_support {

// `border`, when given, receives the border's colour.
machine::Frame last_frame(const std::filesystem::path& data, uint32_t* border = nullptr);

// The screen at `at` of the virtual clock, as `snapshot --at` takes it (the last frame
// for a moment past the end).
machine::Frame screen_at(const std::filesystem::path& data, machine::Cycles at);

// The captions' times on the screen, as the presentation shows them.
std::vector<host::CaptionCue> caption_cues(const std::filesystem::path& data);

// The moment the final wait begins, in seconds from the start.
double presentation_seconds(const std::filesystem::path& data);

}  // namespace testing_support
