// A caption's meaning drawn into a recorded picture, under the scene in the black band
// where the captions stand, for recordings that carry no subtitle track.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/common/overlay_text.h"
#include "host/record/record_window.h"

namespace host {

void burn_caption(std::span<uint32_t> picture, OutputSize size, const OverlayFont& font,
                  std::string_view english);

}  // namespace host
