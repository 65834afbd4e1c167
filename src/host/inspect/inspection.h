// The whole presentation as a record to move about in: every step of the trace with its
// arguments, moments and the adapter's registers after it, the screen's pixel values
// after each step kept as the pixels it changed (with the whole screen every
// `KEYFRAME_STEPS` steps to seek from), and the sixteen colours after each step and at
// every change within one, so that a card's fade in and out is seen too.
//
// It answers the inspector's questions without playing again: the screen after any
// step, what a step changed, and who drew a pixel (every step that changed its value or
// that value's colour).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/common/step_trace.h"
#include "host/inspect/step_areas.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

using PixelValues = std::array<uint8_t, machine::SCREEN_PIXELS>;
using ScreenColours = std::array<machine::Rgb6, 16>;  // the colour of each pixel value

// The registers the drawing operations set.
struct AdapterRegisters {
    uint8_t map_mask = 0;
    uint8_t read_map = 0;
    uint8_t graphics_mode = 0;
    uint8_t bit_mask = 0;
    friend bool operator==(const AdapterRegisters&, const AdapterRegisters&) = default;
};

struct PixelChange {
    uint16_t pixel;  // y * 320 + x
    uint8_t before;
    uint8_t after;
};

struct InspectedStep {
    TraceStep trace;
    machine::Cycles start = 0;  // when it began
    machine::Cycles end = 0;    // when it returned
    StepAreas areas;
    AdapterRegisters registers;  // after it
    ScreenColours colours{};     // after it
    // The pixel values whose colour differed, at some moment during the step, from
    // their colour before it: bit v for value v.
    uint16_t recoloured = 0;
    uint32_t first_change = 0;  // into the record's changes
    uint32_t change_count = 0;
};

// The colours at one moment they changed.
struct ColourSample {
    machine::Cycles at;
    long step;  // the step that changed them
    ScreenColours colours;
};

// One step in a pixel's history: it drew the pixel (a new value) or changed the colour
// of the value the pixel holds.
struct PixelEvent {
    enum class Kind : uint8_t { Drawn, Recoloured };
    long step;
    Kind kind;
    uint8_t value_before, value_after;
    machine::Rgb6 colour_before, colour_after;
    friend bool operator==(const PixelEvent&, const PixelEvent&) = default;
};

class Inspection {
  public:
    static constexpr long KEYFRAME_STEPS = 16;

    // Plays the presentation on `machine`'s virtual clock from the start, its data
    // loaded and the machine bound to the platform operations.
    static Inspection record(machine::Machine& machine);

    long step_count() const { return static_cast<long>(steps_.size()); }
    // `n` from 0 to step_count() - 1.
    const InspectedStep& step(long n) const { return steps_[static_cast<size_t>(n)]; }
    // The pixels step `n` changed, in the screen's order.
    std::span<const PixelChange> changes(long n) const;
    // The colours before step 0.
    const ScreenColours& initial_colours() const { return initial_colours_; }
    // The colours before step `n`.
    const ScreenColours& colours_before(long n) const;

    // The pixel values after step `n`.
    void values_after(long n, PixelValues& out) const;
    // The screen after step `n`, as snapshot gives it.
    void frame_after(long n, machine::Frame& out) const;

    // The last step begun at or before `at`; 0 when `at` is earlier.
    long step_at(machine::Cycles at) const;

    // Every step from 0 to `through` that drew pixel (x, y) or changed the colour of
    // the value it held, newest first.
    std::vector<PixelEvent> history(int x, int y, long through) const;

    // The colours at every change, in order, for the palette's curves.
    const std::vector<ColourSample>& colour_samples() const { return colour_samples_; }

    // What the record holds in memory, roughly.
    size_t memory_bytes() const;

  private:
    class Recorder;

    std::vector<InspectedStep> steps_;
    std::vector<PixelChange> changes_;
    std::vector<PixelValues> keyframes_;  // after steps 0, KEYFRAME_STEPS, ...
    std::vector<ColourSample> colour_samples_;
    ScreenColours initial_colours_{};
};

// The colours of the sixteen pixel values the adapter shows now.
ScreenColours screen_rgb6(const machine::Vga& vga);

// "0:33.02", a moment to the hundredth.
std::string moment_text(machine::Cycles at);

}  // namespace host
