// The frames of an animation (GIF, WebP) from the screens of a recording: each
// frame ends at its screen's change time rounded to the animation's unit (the GIF's
// centiseconds, the WebP's milliseconds) from the start, so rounding never adds up
// and the animation lasts exactly as long as the window recorded. Browsers stretch
// very short frames, so a screen seen for less than the shortest a frame may last is
// left out and the next one takes its place and its time.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <ostream>
#include <string>

#include "host/common/presentation.h"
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

struct Recording {
    double seconds = 0;  // the length recorded
    long frames = 0;
};

// Plays the presentation of the bound machine, whose host it becomes, and writes the
// window of it to `path` at `size` as an `Animation` (AnimatedGif, AnimatedWebp). A
// window that reaches the end ends on the last frame, which the presentation draws at
// its very end. Prints one line on `err` and returns nothing when it fails; whatever
// fails, a file at `path` stays as it was.
template <class Animation>
[[nodiscard]] std::optional<Recording> record_animation(machine::Machine& machine,
                                                        const std::string& path,
                                                        const RecordWindow& window, OutputSize size,
                                                        std::ostream& err) {
    std::optional<Animation> animation(std::in_place);
    if (auto opened = animation->open(path, size); !opened) {
        err << opened.fault() << "\n";
        return std::nullopt;
    }
    if (!load_presentation(err)) return std::nullopt;
    auto end = play_screen_changes(
        machine, window,
        [&](const IndexedScreen& screen, machine::Cycles at) { animation->show(screen, at); },
        [&](const IndexedScreen& screen, machine::Cycles at) { animation->show_last(screen, at); },
        err);
    if (!end) return std::nullopt;
    if (auto finished = animation->finish(*end); !finished) {
        err << finished.fault() << "\n";
        return std::nullopt;
    }
    return Recording{machine::cycles_to_seconds(*end - window.from()), animation->frames()};
}

}  // namespace host
