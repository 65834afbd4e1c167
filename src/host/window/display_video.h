// Starting SDL's video on a real display. A window means a display server (X11 or
// Wayland): SDL would otherwise settle for a driver that shows nothing, and the
// presentation would play unseen.
#pragma once

#include <string>

namespace host {

// SDL's video started on the display that DISPLAY or WAYLAND_DISPLAY names; false,
// with `error` saying why, when there is none that answers.
bool start_display_video(std::string& error);

}  // namespace host
