// Whether a window manager looks after the window: without one (a bare X server, a
// kiosk) nobody answers a request for full screen, so the window takes the display's
// place itself.
#pragma once

#include <SDL.h>

namespace host {

bool window_manager_running(SDL_Window* window);

}  // namespace host
