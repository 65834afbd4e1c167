// Starting SDL's video on a real display. A window means a display server (X11 or
// Wayland): SDL would otherwise settle for a driver that shows nothing, and the
// presentation would play unseen.
#pragma once

#include "host/formats/result.h"

namespace host {

// SDL's video started on the display that DISPLAY or WAYLAND_DISPLAY names, or why
// there is none that answers (a fault of no file).
[[nodiscard]] Result<void> start_display_video();

}  // namespace host
