// A cheap look of a CRT, drawn by the processor over a sharply scaled picture: the
// lower part of every screen row darkened as a scanline's gap, and an aperture mask of
// red, green and blue columns. Both are tables worked out once per output size, so a
// frame costs one multiply per colour component.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/common/overlay_text.h"

namespace host {

class CrtLook {
  public:
    CrtLook() = default;
    // For a picture of `width` x `height` showing `source_height` screen rows.
    CrtLook(int source_height, int width, int height);
    // `image` holds the picture's rows from `first_row` on.
    void apply(RgbaImage image, int first_row = 0) const;

  private:
    std::vector<uint16_t> row_gain_;  // in 256ths
    std::vector<std::array<uint16_t, 3>> column_gain_;
};

}  // namespace host
