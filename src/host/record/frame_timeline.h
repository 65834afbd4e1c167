// The frames of an animation (GIF, WebP) from the screens of a recording: each
// frame ends at its screen's change time rounded to the animation's unit (the GIF's
// centiseconds, the WebP's milliseconds) from the start, so rounding never adds up
// and the animation lasts exactly as long as the window recorded. Browsers stretch
// very short frames, so a screen seen for less than the shortest a frame may last is
// left out and the next one takes its place and its time.
#pragma once

#include <functional>

#include "host/record/screen_changes.h"

namespace host {

class FrameTimeline {
  public:
    // `screen` is a frame from `start` (in units from the first screen) until the
    // next frame's start, or the end that finish returns. False when it looks like
    // the frame before, which then lasts instead.
    using Frame = std::function<bool(const IndexedScreen& screen, long start)>;
    FrameTimeline(long units_per_second, long shortest, Frame frame);

    // `screen` is seen from `at` on; the first screen starts the animation.
    void show(const IndexedScreen& screen, machine::Cycles at);
    // The screen drawn at the very end, which then stays: it takes the last units
    // from the screens before it.
    void show_last(const IndexedScreen& screen, machine::Cycles end);
    // The last screen is seen until `end`; the end of the last frame, in units.
    long finish(machine::Cycles end);

    long units(machine::Cycles cycles) const;

  private:
    void settle(long boundary);
    void hand_over();

    long units_per_second_;
    long shortest_;
    Frame frame_;
    machine::Cycles start_ = 0;
    bool started_ = false;
    IndexedScreen pending_;
    long position_ = 0;  // where the pending screen begins
    bool handed_any_ = false;
    long last_start_ = 0;  // of the frame handed over last
};

}  // namespace host
