// Recording the presentation as an animated GIF: one frame for each change of the
// screen, trimmed to the rectangle that changed, shown until the next change.
//
// Each screen is enlarged to the GIF's size first. A frame's colours are those of its
// rectangle: at whole multiples the screen's sixteen, and at other sizes also the
// blends where screen pixels meet, which stay well under a GIF's 256; should a frame
// need more, its least used colours take the nearest of the rest. A frame carries a
// table of its own only when the first frame's does not hold its colours. Delays are
// whole centiseconds timed from the start (frame_timeline.h); browsers stretch delays
// under 2 cs to 10 cs, so a screen seen for less than 2 cs gives way to the next.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/output_file.h"
#include "host/record/frame_timeline.h"
#include "host/record/ordered_worker.h"
#include "host/record/record_window.h"
#include "host/record/recorder.h"
#include "host/record/screen_changes.h"

namespace host {

inline constexpr int MAX_RECORD_SCALE = 8;
inline constexpr int MIN_GIF_DELAY_CS = 2;

// An animated GIF that loops forever, written frame by frame as screens arrive.
class AnimatedGif {
  public:
    AnimatedGif();
    ~AnimatedGif();
    AnimatedGif(const AnimatedGif&) = delete;
    AnimatedGif& operator=(const AnimatedGif&) = delete;

    // The fault when the file cannot be created.
    Result<void> open(const std::string& path, OutputSize size);
    // `screen` is seen from `at` on; the first screen starts the GIF.
    void show(const IndexedScreen& screen, machine::Cycles at) { timeline_.show(screen, at); }
    // The screen drawn at the very end, which then stays: it takes the last
    // centiseconds from the screens before it.
    void show_last(const IndexedScreen& screen, machine::Cycles end) {
        timeline_.show_last(screen, end);
    }
    // The last screen is seen until `end`; the fault when writing failed.
    Result<void> finish(machine::Cycles end);

    long frames() const { return frames_written_; }

  private:
    struct Held {
        Rectangle area;  // in GIF pixels
        std::vector<GifPixelType> pixels;
        std::optional<std::vector<uint32_t>> local_colours;
        long start_cs = 0;
    };
    bool hold(const IndexedScreen& screen, long start_cs);
    void start_file(const std::vector<uint32_t>& colours);
    // Hands the held frame, ending at `end_cs`, to the encoder's thread.
    void pass_held(long end_cs);
    void write(const Held& held, long end_cs);
    bool check(int status);

    FrameTimeline timeline_;
    std::optional<OutputFile> file_;
    GifFileType* gif_ = nullptr;
    std::optional<ScreenScaler> scaler_;
    int last_error_ = 0;
    bool failed_ = false;
    std::optional<Held> held_;
    std::vector<uint32_t> canvas_;   // what the frames written so far compose
    IndexedScreen canvas_screen_;    // a screen that enlarges to the canvas
    std::vector<uint32_t> picture_;  // the screen being held, enlarged
    std::vector<uint32_t> global_colours_;
    long frames_written_ = 0;
    // Once the file is started, giflib and the file are used by its jobs only.
    std::unique_ptr<OrderedWorker> encoder_;
};

// record_changes as a GIF.
[[nodiscard]] Result<Recording, Faults> record_gif(machine::Machine& machine,
                                                   const std::string& path,
                                                   const RecordWindow& window, OutputSize size);

}  // namespace host
