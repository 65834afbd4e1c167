// Recording the presentation frame by frame at 60 Hz: as numbered PNG files, or fed
// as raw RGBA to an ffmpeg child process that makes a video of it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/render.h"

namespace host {

inline constexpr int RECORD_FRAMES_PER_SECOND = 60;

// Hands over the screen at every 1/60 s from `from` until before `to` or the end of
// the presentation, in order.
class FrameSampler final : public machine::Host {
  public:
    // Takes one frame, enlarged by the sampler's scale; false stops the sampling.
    using Sink = std::function<bool(std::span<const uint32_t> pixels)>;
    FrameSampler(machine::Cycles from, machine::Cycles to, int scale, Sink sink);
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    // After the presentation: a window that reaches its end gets one more frame, of
    // the last screen, which the presentation draws at its very end.
    void finish(const machine::Machine& machine);
    long frames() const { return frames_; }
    bool stopped() const { return stopped_; }

  private:
    machine::Cycles moment(long frame) const;
    void hand_over(const machine::Machine& machine);

    machine::Cycles from_;
    machine::Cycles to_;
    int scale_;
    Sink sink_;
    long frames_ = 0;
    bool stopped_ = false;
    std::unique_ptr<machine::Frame> frame_ = std::make_unique<machine::Frame>();
    std::vector<uint32_t> scaled_;
};

// `frame` enlarged `scale` times, each pixel to a square.
void scale_frame(std::span<const uint32_t> frame, int scale, std::vector<uint32_t>& out);

struct FrameWindow {
    int scale = 1;
    double from_seconds = 0;
    std::optional<double> to_seconds;  // none, or past the end: to the end
};

// Plays the presentation of the bound machine and writes every frame of the window as
// `directory`/`stem`-00000.png and on. The number of frames, or nothing after printing
// one line on `err`.
[[nodiscard]] std::optional<long> record_png_frames(machine::Machine& machine,
                                                    const std::string& directory,
                                                    const std::string& stem,
                                                    const FrameWindow& window, std::ostream& err);

// The full path of `program` on $PATH, or empty.
std::string find_on_path(const std::string& program);

// Plays the presentation and pipes its frames to `ffmpeg` (a path), which writes
// `path` as a 60 fps video. A recording that fails leaves `path` as it was.
[[nodiscard]] std::optional<long> record_video(machine::Machine& machine, const std::string& ffmpeg,
                                               const std::string& path, const FrameWindow& window,
                                               std::ostream& err);

}  // namespace host
