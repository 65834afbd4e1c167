// The name of every key of the window's keyboard that types no text.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/common/dos_keys.h"

namespace host {

// The keys that give no typed text: the rest arrive as text input.
std::optional<NamedKey> named_key(SDL_Keycode code);

}  // namespace host
