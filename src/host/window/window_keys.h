// What the window's own keys do (full screen, screenshot, quit), and the DOS key of
// every other key that types no text.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/common/dos_keys.h"

namespace host {

enum class WindowAction {
    ToggleFullscreen,
    Screenshot,
    Quit,       // Ctrl+Q: ends the program with 0, as closing the window does
    Interrupt,  // Ctrl+C: ends it with 130, as in a terminal
};

// What a key press does, if it is one of the window's own.
std::optional<WindowAction> window_action(const SDL_Keysym& key);
// The keys that give no typed text: the rest arrive as text input.
std::optional<NamedKey> named_key(SDL_Keycode code);

}  // namespace host
