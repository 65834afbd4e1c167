// Recording the presentation as an animated GIF: one frame for each change of the
// screen, trimmed to the rectangle that changed, shown until the next change.
//
// The screen is kept as its pixel values and the sixteen colours they show, which is
// also the GIF's form: a frame's colour table is the screen's sixteen colours and its
// pixels are the values. Delays are whole centiseconds; each frame ends at its change
// time rounded to the centisecond from the start, so rounding never adds up and the
// GIF lasts exactly as long as the window recorded. Browsers stretch delays under 2 cs
// to 10 cs, so a screen seen for less than 2 cs is left out and the next one takes
// its place and its time.
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/output_file.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

inline constexpr int MAX_RECORD_SCALE = 8;
inline constexpr int MIN_GIF_DELAY_CS = 2;

// The screen as pixel values and the colours of the sixteen values.
struct IndexedScreen {
    std::array<uint8_t, machine::SCREEN_PIXELS> values{};
    std::array<uint32_t, 16> colours{};

    // Reads the adapter; outside mode 0Dh every value shows black.
    void read(const machine::Vga& vga);
};

// Pixels left to right, top to bottom; empty when nothing differs.
struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width == 0 || height == 0; }
};
// The smallest rectangle holding every pixel whose colour differs.
Rectangle changed_rectangle(const IndexedScreen& before, const IndexedScreen& after);

// Seconds of the virtual clock as GIF centiseconds, to the nearest.
long cycles_to_centiseconds(machine::Cycles cycles);

// Reports each visible change of the screen within [from, to) of the virtual clock:
// the screen that the machine keeps from the moment given. The first report is the
// screen at `from`.
class ScreenChanges final : public machine::Host {
  public:
    using Report = std::function<void(const IndexedScreen&, machine::Cycles)>;
    ScreenChanges(machine::Cycles from, machine::Cycles to, Report report);
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    bool seen_any() const { return seen_; }
    // The screen reported last.
    const IndexedScreen& last() const { return last_; }

  private:
    machine::Cycles from_;
    machine::Cycles to_;
    Report report_;
    bool seen_ = false;
    // The adapter's version when read last; a change of mode moves both its parts.
    machine::VgaVersion version_;
    IndexedScreen last_;    // reported last
    IndexedScreen latest_;  // read last
    bool values_as_reported_ = false;
    std::optional<uint16_t> values_on_screen_;  // of `latest_`, once needed
};

// An animated GIF that loops forever, written frame by frame as screens arrive.
class AnimatedGif {
  public:
    AnimatedGif() = default;
    ~AnimatedGif();
    AnimatedGif(const AnimatedGif&) = delete;
    AnimatedGif& operator=(const AnimatedGif&) = delete;

    // False, with the reason, when the file cannot be created.
    [[nodiscard]] bool open(const std::string& path, int scale, std::string& error);
    // `screen` is seen from `at` on; the first screen starts the GIF.
    void show(const IndexedScreen& screen, machine::Cycles at);
    // The screen drawn at the very end, which then stays: it takes the last
    // centiseconds from the screens before it.
    void show_last(const IndexedScreen& screen, machine::Cycles end);
    // The last screen is seen until `end`. False, with the reason, when writing failed.
    [[nodiscard]] bool finish(machine::Cycles end, std::string& error);

    long frames_written() const { return frames_written_; }

  private:
    struct Held {
        Rectangle area;  // in screen pixels, before scaling
        std::vector<GifPixelType> pixels;
        std::optional<std::array<uint32_t, 16>> local_colours;
        long start_cs = 0;
    };
    void settle(long boundary_cs);
    void encode_pending();
    void write_held(long end_cs);
    bool check(int status);

    std::optional<OutputFile> file_;
    GifFileType* gif_ = nullptr;
    int scale_ = 1;
    int last_error_ = 0;
    bool failed_ = false;
    machine::Cycles start_ = 0;
    bool started_ = false;
    IndexedScreen pending_;
    long position_cs_ = 0;  // where the pending screen begins
    std::optional<Held> held_;
    IndexedScreen canvas_;  // what the frames encoded so far compose
    std::array<uint32_t, 16> global_colours_{};
    long frames_written_ = 0;
};

// The fault of a window that starts at or after the end of the presentation.
void print_window_past_end(std::ostream& err, double from_seconds, machine::Cycles end);

struct GifRecording {
    double seconds = 0;  // the length of the GIF
    long frames = 0;
};

// Plays the presentation of the bound machine, whose host it becomes, and writes the
// window [from, to) of it to `path`. A window that reaches the end (`to` at or past
// it, or none) ends on the last frame, which the presentation draws at its very end.
// Prints one line on `err` and returns nothing when it fails.
[[nodiscard]] std::optional<GifRecording> record_gif(machine::Machine& machine,
                                                     const std::string& path, int scale,
                                                     double from_seconds,
                                                     std::optional<double> to_seconds,
                                                     std::ostream& err);

}  // namespace host
