// The screen as the recorders see it: its pixel values and the sixteen colours they
// show, reported once for each change that shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>

#include "host/record/record_window.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

// The screen as pixel values and the colours of the sixteen values.
struct IndexedScreen {
    std::array<uint8_t, machine::SCREEN_PIXELS> values{};
    std::array<uint32_t, 16> colours{};

    // Reads the adapter; outside mode 0Dh every value shows black.
    void read(const machine::Vga& vga);
    // The screen's pixels in RGBA.
    void render(std::span<uint32_t, machine::SCREEN_PIXELS> out) const;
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
// The same for two RGBA pictures of `width` pixels a row.
Rectangle changed_rectangle(std::span<const uint32_t> before, std::span<const uint32_t> after,
                            int width);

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

// Plays the loaded presentation of the bound machine, whose host it becomes, and
// reports each visible change within `window` to `changed`. A window that reaches the
// end (its `to` at or past it, or none) ends on the screen the presentation draws at
// its very end, which goes to `drawn_at_end` when it differs from the last reported.
// The end of the window, or the fault that it starts past the end.
Result<machine::Cycles> play_screen_changes(machine::Machine& machine, const RecordWindow& window,
                                            const ScreenChanges::Report& changed,
                                            const ScreenChanges::Report& drawn_at_end);

}  // namespace host
