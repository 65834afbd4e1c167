/*
 * Follows the screen while a presentation plays and reports each visible change with the time it
 * is first seen. play_screen_changes installs a ScreenChanges as the machine's host; its idle
 * compares the screen with the last one reported, using the VGA's version to avoid work. Screens
 * are compared by the colours they show and not by pixel values, so a change between values of
 * equal colour goes unreported. A last look after playing catches what was drawn at the very end.
 */
#include "host/record/screen_changes.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "host/common/presentation.h"

namespace host {

namespace {

using machine::Cycles;
using machine::SCREEN_HEIGHT;
using machine::SCREEN_WIDTH;

// Bit v set when some pixel has value v.
uint16_t values_present(const IndexedScreen& screen) {
    // Pixel values must be below 16. A screen that uses only 0 and 3 gives the mask 9, bits 0 and
    // 3.
    std::array<bool, 16> present{};
    for (uint8_t value : screen.values) present[value] = true;
    uint16_t mask = 0;
    for (int value = 0; value < 16; ++value) mask |= present[value] << value;
    return static_cast<uint16_t>(mask);
}

}  // namespace

void IndexedScreen::read(const machine::Vga& vga) {
    // Outside planar mode the screen counts as black, with both values and colours filled so that
    // two such screens compare equal.
    if (!vga.planar()) {
        values.fill(0);
        colours.fill(machine::pack_rgba(0, 0, 0));
        return;
    }
    machine::screen_values(vga, values);
    colours = machine::screen_colours(vga);
}

namespace {

// The smallest rectangle holding every pixel for which `changed(x, y)` holds, passing
// over the rows for which `alike(y)` says that none does.
template <class Alike, class Changed>
Rectangle bounds_of(int width, int height, Alike alike, Changed changed) {
    // Starts as an inside-out box that the first differing row replaces; a bottom still at -1
    // means nothing differed.
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        if (alike(y)) continue;
        int x = 0;
        while (x < width && !changed(x, y)) ++x;
        if (x == width) continue;
        // The scan from the right needs no bound, since it stops at the x just found at the
        // latest.
        int last = width - 1;
        while (!changed(last, y)) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    // Both edges are included, hence the 1: columns 3 to 5 are 3 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

Rectangle changed_rectangle(const IndexedScreen& before, const IndexedScreen& after) {
    // Whether a pixel's colour differs, by its value before (high nibble) and after.
    std::array<uint8_t, 256> differs;
    // Value 2 before and 5 after share entry 0x25, so each pixel costs one lookup instead of two
    // colour fetches.
    for (int value = 0; value < 256; ++value)
        differs[value] = before.colours[value >> 4] != after.colours[value & 0x0F];
    const bool same_colours = before.colours == after.colours;
    const uint8_t* old_values = before.values.data();
    const uint8_t* new_values = after.values.data();
    return bounds_of(
        SCREEN_WIDTH, SCREEN_HEIGHT,
        [&](int y) {
            // Equal values prove a row alike only under equal colours; after a palette change the
            // pixels must be looked at.
            return same_colours && std::memcmp(old_values + y * SCREEN_WIDTH,
                                               new_values + y * SCREEN_WIDTH, SCREEN_WIDTH) == 0;
        },
        [&](int x, int y) {
            const int at = y * SCREEN_WIDTH + x;
            return differs[old_values[at] << 4 | new_values[at]] != 0;
        });
}

void IndexedScreen::render(std::span<uint32_t, machine::SCREEN_PIXELS> out) const {
    for (size_t i = 0; i < values.size(); ++i) out[i] = colours[values[i]];
}

Rectangle changed_rectangle(std::span<const uint32_t> before, std::span<const uint32_t> after,
                            int width) {
    // The height comes from `after`, so `before` must be at least as long. A width of 0 gives no
    // rows and an empty rectangle.
    const int height = width > 0 ? static_cast<int>(after.size()) / width : 0;
    auto at = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
    return bounds_of(
        width, height,
        [&](int y) {
            return std::memcmp(&before[at(0, y)], &after[at(0, y)], sizeof(uint32_t) * width) == 0;
        },
        [&](int x, int y) { return before[at(x, y)] != after[at(x, y)]; });
}

ScreenChanges::ScreenChanges(Cycles from, Cycles to, Report report)
    : from_(from), to_(to), report_(std::move(report)) {}

void ScreenChanges::idle(machine::Machine& machine, Cycles deadline) {
    // The screen is taken to be seen from now, or from the window's start if that is later: idling
    // from 90 to 130 with a window from 100 reports at 100. Outside the window, begin is not
    // before end and nothing is examined.
    const Cycles begin = std::max(machine.now(), from_);
    const Cycles end = std::min(deadline, to_);
    const machine::Vga& vga = machine.vga();
    const bool untouched = seen_ && vga.version() == version_;
    if (begin < end && !untouched) {
        // A change of colours alone leaves the values as they were, and shows only if
        // a value whose colour changed is on the screen.
        const bool colours_only = seen_ && vga.version().memory == version_.memory && vga.planar();
        if (colours_only) {
            latest_.colours = machine::screen_colours(vga);
        } else {
            latest_.read(vga);
            // The mask belongs to the old values; it is made again only when a change of colours
            // needs it.
            values_on_screen_.reset();
        }
        version_ = vga.version();
        bool visible;
        if (!seen_) {
            visible = true;
        } else if (colours_only && values_as_reported_) {
            // Made once for each reading of the values, so further steps of a palette fade compare
            // just sixteen colours.
            if (!values_on_screen_) values_on_screen_ = values_present(latest_);
            uint16_t recoloured = 0;
            for (int value = 0; value < 16; ++value) {
                // Measured against the last reported screen, not the last one read. If value 3 is
                // recoloured, bit 3 is set, and it shows only if the mask has bit 3 too.
                if (latest_.colours[value] != last_.colours[value]) recoloured |= 1 << value;
            }
            visible = (recoloured & *values_on_screen_) != 0;
        } else {
            visible = !changed_rectangle(last_, latest_).empty();
        }
        if (visible) {
            last_ = latest_;
            seen_ = true;
            values_as_reported_ = true;
            report_(last_, begin);
        } else if (!colours_only) {
            // The values now read may differ from the reported ones although both look the same,
            // say 2 replaced by 5 of equal colour. Recolouring 5 could then show where the
            // reported screen has 2, so whole screens are compared until the next report.
            values_as_reported_ = false;
        }
    }
    // Time must pass whether or not the screen was looked at, also outside the window.
    machine.clock().idle_until(deadline);
}

Result<Cycles> play_screen_changes(machine::Machine& machine, const RecordWindow& window,
                                   const ScreenChanges::Report& changed,
                                   const ScreenChanges::Report& drawn_at_end) {
    ScreenChanges changes(window.from(), window.to(), changed);
    machine.set_host(&changes);
    play_to_last_frame();
    if (!changes.seen_any()) return window_past_end(window.from_seconds, machine.now());
    const Cycles end = std::min(window.to(), machine.now());
    // A window that closes earlier must not take in the final screen. One that reaches the end
    // reads it directly, as it may have been drawn after the last idle, and reports it only if it
    // looks different.
    if (window.to() >= machine.now()) {
        IndexedScreen last;
        last.read(machine.vga());
        if (!changed_rectangle(changes.last(), last).empty()) drawn_at_end(last, end);
    }
    return end;
}

}  // namespace host
