#include "host/window/display_video.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

const char* named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

Result<void> start_display_video() {
    const char* x11 = named("DISPLAY");
    const char* wayland = named("WAYLAND_DISPLAY");
    // A compositor's socket named by a relative name lies in XDG_RUNTIME_DIR.
    if (wayland != nullptr && wayland[0] != '/' && named("XDG_RUNTIME_DIR") == nullptr)
        wayland = nullptr;
    if (x11 == nullptr && wayland == nullptr)
        return Fault{{}, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    // Only the drivers of a display that is named are tried: probing for a Wayland
    // compositor that nobody named prints to standard error. SDL_VIDEODRIVER, when
    // set, still chooses.
    std::string drivers = wayland != nullptr ? "wayland" : "";
    if (x11 != nullptr) drivers += drivers.empty() ? "x11" : ",x11";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string message =
            std::string("no display answers at ") +
            (x11 != nullptr ? std::string("DISPLAY=") + x11 : std::string()) +
            (x11 != nullptr && wayland != nullptr ? " or " : "") +
            (wayland != nullptr ? std::string("WAYLAND_DISPLAY=") + wayland : std::string()) +
            " (" + SDL_GetError() + ")";
        // What SDL did start (its session bus connection) goes with it.
        SDL_Quit();
        return Fault{{}, std::move(message)};
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr ||
        (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        std::string message = std::string("SDL's video driver \"") + (driver ? driver : "") +
                              "\" shows no window on a display";
        SDL_Quit();
        return Fault{{}, std::move(message)};
    }
    return done();
}

}  // namespace host
