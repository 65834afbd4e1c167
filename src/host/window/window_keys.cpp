/*
 * Looks up SDL key codes in a fixed table, which lets handle_key act on a named key at its press
 * and leave typed characters to text input.
 */
#include "host/window/window_keys.h"

#include <array>

namespace host {

std::optional<NamedKey> named_key(SDL_Keycode code) {
    struct Entry {
        SDL_Keycode code;
        NamedKey key;
    };
    // The count must match the rows: one set too high leaves zeroed entries, whose code equals
    // SDLK_UNKNOWN and would match an unrecognised key.
    static constexpr std::array<Entry, 27> KEYS = {{
        {SDLK_RETURN, NamedKey::Enter},
        {SDLK_KP_ENTER, NamedKey::Enter},
        {SDLK_ESCAPE, NamedKey::Escape},
        {SDLK_BACKSPACE, NamedKey::Backspace},
        {SDLK_TAB, NamedKey::Tab},
        {SDLK_UP, NamedKey::Up},
        {SDLK_DOWN, NamedKey::Down},
        {SDLK_LEFT, NamedKey::Left},
        {SDLK_RIGHT, NamedKey::Right},
        {SDLK_HOME, NamedKey::Home},
        {SDLK_END, NamedKey::End},
        {SDLK_PAGEUP, NamedKey::PageUp},
        {SDLK_PAGEDOWN, NamedKey::PageDown},
        {SDLK_INSERT, NamedKey::Insert},
        {SDLK_DELETE, NamedKey::Delete},
        {SDLK_F1, NamedKey::F1},
        {SDLK_F2, NamedKey::F2},
        {SDLK_F3, NamedKey::F3},
        {SDLK_F4, NamedKey::F4},
        {SDLK_F5, NamedKey::F5},
        {SDLK_F6, NamedKey::F6},
        {SDLK_F7, NamedKey::F7},
        {SDLK_F8, NamedKey::F8},
        {SDLK_F9, NamedKey::F9},
        {SDLK_F10, NamedKey::F10},
        {SDLK_F11, NamedKey::F11},
        {SDLK_F12, NamedKey::F12},
    }};
    for (const Entry& entry : KEYS) {
        if (entry.code == code) return entry.key;
    }
    // Without a name, handle_key drops the press unless Ctrl or Alt makes it a chord: a plain 'a'
    // comes later as SDL_TEXTINPUT.
    return std::nullopt;
}

}  // namespace host
