// The window destroyed, or the display's connection closed, from outside. Xlib's own
// answer to either is to print the error and exit 1; here the first is an end like
// closing the window, and the second ends the program at once with one line.
#pragma once

#include <SDL.h>

// Xlib's connection to a display.
struct _XDisplay;

namespace host {

// Before SDL's video starts, which keeps the handlers it finds and puts them back when
// it ends: Xlib's error handlers become ours.
void take_over_x_errors();
// After SDL's video has started, on the X11 driver: SDL reports the window system's
// events, among them the window's destruction.
void watch_for_window_loss();
// Whether `event` tells of the window's destruction.
bool window_lost(const SDL_Event& event, SDL_Window* window);

// Whether the display says `window` is no more (one round trip), on the X11 driver:
// for a window destroyed while SDL was not looking (before it was shown, or while SDL
// made it again), whose destruction no event tells of.
bool window_gone(SDL_Window* window);

// While one lives, on the X11 driver, the display serves no other client: nothing can
// destroy `window` while SDL sets it up. SDL goes on after a request on a window that is
// gone has failed, with what that request left unset (its visual, when it makes an
// OpenGL context), so the window is held from its making to its renderer's.
class DisplayHold {
  public:
    explicit DisplayHold(SDL_Window* window);
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

  private:
    _XDisplay* display_ = nullptr;
};

// A window made larger than its displays, or than eight times the picture if that is
// larger, is set back to that size: what the window holds (its surface, a read-back
// for a screenshot) stays bounded by the picture, not by whatever size it is given.
// True when the window was too large.
bool keep_size_bounded(SDL_Window* window);

}  // namespace host
