// Recording the presentation as an animated WebP: lossless frames, one for each
// change of the screen, enlarged to the animation's size; libwebp's animation
// encoder keeps of each only the rectangle that changed. Frames are timed like the
// GIF's (frame_timeline.h), in milliseconds, and by the GIF's rule: a screen seen for
// less than 20 ms gives way to the next, so both animations show the same screens
// (a fade at 60 Hz steps at 30), and each costs half the encoding it would.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "host/formats/output_file.h"
#include "host/record/frame_timeline.h"
#include "host/record/gif_recorder.h"
#include "host/record/ordered_worker.h"
#include "host/record/record_window.h"

struct WebPAnimEncoder;

namespace host {

inline constexpr int MIN_WEBP_DURATION_MS = 20;

class AnimatedWebp {
  public:
    AnimatedWebp();
    ~AnimatedWebp();
    AnimatedWebp(const AnimatedWebp&) = delete;
    AnimatedWebp& operator=(const AnimatedWebp&) = delete;

    // The fault when the file cannot be created.
    Result<void> open(const std::string& path, OutputSize size);
    void show(const IndexedScreen& screen, machine::Cycles at) { timeline_.show(screen, at); }
    void show_last(const IndexedScreen& screen, machine::Cycles end) {
        timeline_.show_last(screen, end);
    }
    // The last screen is seen until `end`; the fault when encoding or writing failed.
    Result<void> finish(machine::Cycles end);

    long frames() const { return frames_; }

  private:
    bool add(const IndexedScreen& screen, long start_ms);
    // On the encoder's thread, which alone uses the encoder and `failure_`.
    void encode(std::span<const uint32_t> picture, long start_ms);

    FrameTimeline timeline_;
    std::optional<OutputFile> file_;
    std::optional<ScreenScaler> scaler_;
    WebPAnimEncoder* encoder_ = nullptr;
    std::optional<IndexedScreen> previous_;
    std::string failure_;
    long frames_ = 0;
    OrderedWorker encoder_thread_;
};

// record_changes as an animated WebP.
[[nodiscard]] Result<Recording, Faults> record_webp(machine::Machine& machine,
                                                    const std::string& path,
                                                    const RecordWindow& window, OutputSize size);

}  // namespace host
