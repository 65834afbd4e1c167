/*
 * Plays the presentation once under a recorder and then answers every question from what was kept.
 * The recorder stands in two places at once: as step watcher it opens and closes a record for each
 * step, and as the machine's host it sees each wait before the clock moves. Pixel changes of all
 * steps lie in one list, and each step holds its range in it, so the steps must be kept in playing
 * order. Later queries seek from the nearest whole screen and replay changes forward, or search
 * the list by pixel.
 */
#include "host/inspect/inspection.h"

#include <algorithm>
#include <cstdio>

#include "host/common/presentation.h"
#include "machine/render.h"
#include "system/intro/run_intro.h"

namespace host {

ScreenColours screen_rgb6(const machine::Vga& vga) {
    ScreenColours colours{};
    // A pixel value passes through two tables: its palette register gives an index, and the colour
    // table gives the colour there. A change to either shows up here.
    for (int value = 0; value < 16; ++value)
        colours[value] = vga.colour_table()[vga.palette_registers()[value]];
    return colours;
}

std::string moment_text(machine::Cycles at) {
    // Multiplying by 100 before dividing keeps the fraction, which is then cut, not rounded. 7545
    // hundredths give 7545 / 6000 = 1, 75 % 60 = 15 and 45, so "1:15.45"; a moment before zero
    // reads as "0:00.00".
    const long hundredths =
        static_cast<long>((std::max<machine::Cycles>(at, 0) * 100) / machine::PIT_HZ);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

// Watches the steps as the tracer does and keeps what each changed; as the machine's
// host, sees every moment the clock moves, so colours set within a step are seen as
// they were shown.
class Inspection::Recorder final : public StepWatcher, public machine::Host {
  public:
    Recorder(machine::Machine& machine, Inspection& record)
        : machine_(machine),
          record_(record),
          tracer_(machine.vga(), [this](const TraceStep& step) { finish(step); }) {
        // The state before step 0 is the baseline: the first step's changes and recoloured bits
        // are measured against it.
        record_.initial_colours_ = screen_rgb6(machine.vga());
        colours_seen_ = record_.initial_colours_;
        machine::screen_values(machine.vga(), values_);
        memory_version_ = machine.vga().version().memory;
    }

    void step_begin(const Step& step) override {
        pending_ = InspectedStep{};
        pending_.start = machine_.now();
        pending_.areas = step_areas(step);
        // Fixed for the whole step, while colours_seen_ moves on with each sample, so that
        // recoloured compares with the colours before the step.
        colours_before_ = colours_seen_;
        tracer_.step_begin(step);
    }
    void step_end() override { tracer_.step_end(); }
    void ticks_waited(uint16_t ticks) override { tracer_.ticks_waited(ticks); }

    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        // Sampled before the clock moves, since the colours set up to now are the ones shown
        // during this wait.
        sample_colours();
        machine.clock().idle_until(deadline);
    }

  private:
    void finish(const TraceStep& step) {
        const machine::Vga& vga = machine_.vga();
        // Catches colours set after the step's last wait; it must come before colours_seen_ and
        // the recoloured bits are stored below.
        sample_colours();
        pending_.trace = step;
        pending_.end = machine_.now();
        pending_.registers = {vga.map_mask(), vga.read_map(), vga.graphics_mode(), vga.bit_mask()};
        pending_.colours = colours_seen_;
        // Kept as an index, not a pointer, because changes_ may move in memory as it grows.
        pending_.first_change = static_cast<uint32_t>(record_.changes_.size());
        // The screen is compared pixel by pixel only when the adapter's memory version has moved;
        // otherwise the step gets an empty range.
        if (vga.version().memory != memory_version_) {
            memory_version_ = vga.version().memory;
            PixelValues now;
            machine::screen_values(vga, now);
            // Going up through the pixels leaves each step's changes sorted by pixel, which the
            // binary search in history needs.
            for (size_t pixel = 0; pixel < now.size(); ++pixel) {
                if (now[pixel] == values_[pixel]) continue;
                record_.changes_.push_back(
                    {static_cast<uint16_t>(pixel), values_[pixel], now[pixel]});
                values_[pixel] = now[pixel];
            }
        }
        pending_.change_count =
            static_cast<uint32_t>(record_.changes_.size()) - pending_.first_change;
        // Stored once values_ holds this step's result. values_after finds a keyframe by dividing
        // the step's number, so numbers must run from 0 without gaps, as the places in steps_ do.
        if (step.number % KEYFRAME_STEPS == 0) record_.keyframes_.push_back(values_);
        record_.steps_.push_back(pending_);
    }

    void sample_colours() {
        const ScreenColours now = screen_rgb6(machine_.vga());
        if (now == colours_seen_) return;
        colours_seen_ = now;
        record_.colour_samples_.push_back({machine_.now(), tracer_.steps(), now});
        // Bits are only added during a step, so a colour that fades out and comes back still
        // leaves its mark, though the colours before and after are equal. Value 3 sets bit 1 << 3
        // = 8.
        for (int value = 0; value < 16; ++value) {
            if (now[value] != colours_before_[value])
                pending_.recoloured = static_cast<uint16_t>(pending_.recoloured | 1 << value);
        }
    }

    machine::Machine& machine_;
    Inspection& record_;
    StepTracer tracer_;
    InspectedStep pending_;
    PixelValues values_{};
    uint64_t memory_version_ = 0;
    ScreenColours colours_seen_{};
    ScreenColours colours_before_{};
};

Inspection Inspection::record(machine::Machine& machine) {
    Inspection record;
    {
        // The recorder writes into record by reference, so it lives in an inner block and is gone
        // before record is returned.
        Recorder recorder(machine, record);
        machine::Host* previous = machine.host();
        machine.set_host(&recorder);
        WatchSteps watch(recorder);
        play_to_last_frame();
        machine.set_host(previous);
    }
    return record;
}

std::span<const PixelChange> Inspection::changes(long n) const {
    const InspectedStep& s = step(n);
    return std::span<const PixelChange>(changes_).subspan(s.first_change, s.change_count);
}

const ScreenColours& Inspection::colours_before(long n) const {
    return n <= 0 ? initial_colours_ : step(n - 1).colours;
}

void Inspection::values_after(long n, PixelValues& out) const {
    // For n = 37 this takes keyframe 37 / 16 = 2, the screen after step 32, and applies the
    // changes of steps 33 to 37. For n = 32 the loop does nothing.
    const long keyframe = n / KEYFRAME_STEPS;
    out = keyframes_[static_cast<size_t>(keyframe)];
    for (long later = keyframe * KEYFRAME_STEPS + 1; later <= n; ++later) {
        for (const PixelChange& change : changes(later)) out[change.pixel] = change.after;
    }
}

void Inspection::frame_after(long n, machine::Frame& out) const {
    PixelValues values;
    values_after(n, values);
    std::array<uint32_t, 16> rgba{};
    for (int value = 0; value < 16; ++value) rgba[value] = machine::rgba_of(step(n).colours[value]);
    for (size_t pixel = 0; pixel < values.size(); ++pixel) out[pixel] = rgba[values[pixel]];
}

long Inspection::step_at(machine::Cycles at) const {
    // Finds the first step that starts after the moment; the one before it is the answer. With
    // starts 0, 10, 10 and 25, moment 10 gives step 2, the later of the two that share it.
    auto after =
        std::upper_bound(steps_.begin(), steps_.end(), at,
                         [](machine::Cycles t, const InspectedStep& s) { return t < s.start; });
    return after == steps_.begin() ? 0 : static_cast<long>(after - steps_.begin()) - 1;
}

std::vector<PixelEvent> Inspection::history(int x, int y, long through) const {
    std::vector<PixelEvent> events;
    if (x < 0 || x >= machine::SCREEN_WIDTH || y < 0 || y >= machine::SCREEN_HEIGHT) return events;
    const auto pixel = static_cast<uint16_t>(y * machine::SCREEN_WIDTH + x);
    // The pixel counts as holding value 0 until a step draws it. From then on this follows each
    // change, so the recoloured test below looks at the bit of the value held at that step.
    uint8_t value = 0;
    through = std::min(through, step_count() - 1);
    for (long n = 0; n <= through; ++n) {
        const ScreenColours& before = colours_before(n);
        const ScreenColours& after = step(n).colours;
        const auto changed = changes(n);
        auto found = std::lower_bound(changed.begin(), changed.end(), pixel,
                                      [](const PixelChange& c, uint16_t p) { return c.pixel < p; });
        if (found != changed.end() && found->pixel == pixel) {
            // A step that both draws the pixel and recolours its value gives this one event, whose
            // two colours cover both effects.
            events.push_back({n, PixelEvent::Kind::Drawn, found->before, found->after,
                              before[found->before], after[found->after]});
            value = found->after;
        } else if (step(n).recoloured & (1 << value)) {
            events.push_back(
                {n, PixelEvent::Kind::Recoloured, value, value, before[value], after[value]});
        }
    }
    // Events have to be gathered oldest first, because the held value is only known by following
    // it forward.
    std::reverse(events.begin(), events.end());
    return events;
}

size_t Inspection::memory_bytes() const {
    // Counts capacity rather than size, so room the vectors hold but do not use is included.
    return sizeof(*this) + steps_.capacity() * sizeof(InspectedStep) +
           changes_.capacity() * sizeof(PixelChange) + keyframes_.capacity() * sizeof(PixelValues) +
           colour_samples_.capacity() * sizeof(ColourSample);
}

}  // namespace host
