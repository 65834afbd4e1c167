// Recording the presentation frame by frame at 60 Hz as numbered PNG files.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/record/record_window.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

inline constexpr int RECORD_FRAMES_PER_SECOND = 60;

// The moment of frame `frame` of a 60 Hz recording that starts at `from`.
machine::Cycles frame_moment(machine::Cycles from, long frame);

// Hands over the screen at every 1/60 s of a window, in order, enlarged to a size.
class FrameSampler final : public machine::Host {
  public:
    // Takes one frame; false stops the sampling.
    using Sink = std::function<bool(std::span<const uint32_t> pixels)>;
    FrameSampler(const RecordWindow& window, OutputSize size, Sink sink);
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    // After the presentation: a window that reaches its end gets one more frame, of
    // the last screen, which the presentation draws at its very end.
    void finish(const machine::Machine& machine);
    long frames() const { return frames_; }
    bool stopped() const { return stopped_; }

  private:
    void hand_over(const machine::Machine& machine);

    machine::Cycles from_;
    machine::Cycles to_;
    ScreenScaler scaler_;
    Sink sink_;
    long frames_ = 0;
    bool stopped_ = false;
    std::unique_ptr<machine::Frame> frame_ = std::make_unique<machine::Frame>();
};

// The frames named `stem`-NNNNN.png that `directory` holds already, by number: the
// first and last, and how many.
struct EarlierFrames {
    long count = 0;
    long first = 0;
    long last = 0;
};
EarlierFrames earlier_frames(const std::string& directory, const std::string& stem);

// "f-00042.png"
std::string frame_name(const std::string& stem, long number);

// Plays the presentation of the bound machine and writes every frame of the window as
// `directory`/`stem`-00000.png and on, each with the meaning of the caption shown then
// drawn under the scene when `burn_subtitles`: the number of frames.
[[nodiscard]] Result<long, Faults> record_png_frames(machine::Machine& machine,
                                                     const std::string& directory,
                                                     const std::string& stem,
                                                     const RecordWindow& window, OutputSize size,
                                                     bool burn_subtitles = false);

}  // namespace host
