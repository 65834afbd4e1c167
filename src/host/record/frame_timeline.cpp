#include "host/record/frame_timeline.h"

#include <algorithm>

namespace host {

FrameTimeline::FrameTimeline(long units_per_second, long shortest, Frame frame)
    : units_per_second_(units_per_second), shortest_(shortest), frame_(std::move(frame)) {}

long FrameTimeline::units(machine::Cycles cycles) const {
    return static_cast<long>((cycles * units_per_second_ + machine::PIT_HZ / 2) / machine::PIT_HZ);
}

void FrameTimeline::show(const IndexedScreen& screen, machine::Cycles at) {
    if (!started_) {
        started_ = true;
        start_ = at;
    } else {
        settle(units(at - start_));
    }
    pending_ = screen;
}

void FrameTimeline::show_last(const IndexedScreen& screen, machine::Cycles end) {
    const long boundary = units(end - start_) - shortest_;
    if (boundary - position_ >= shortest_) {
        settle(boundary);
    } else if (handed_any_ && boundary < position_) {
        // The pending screen gives way, and so does the end of the frame before it,
        // which its successor's start sets.
        position_ = std::max(boundary, last_start_ + shortest_);
    }
    pending_ = screen;
}

// The pending screen ends at `boundary`: it becomes a frame if it lasts long enough,
// and is dropped otherwise, the next screen starting where it would have.
void FrameTimeline::settle(long boundary) {
    if (boundary - position_ < shortest_) return;
    hand_over();
    position_ = boundary;
}

void FrameTimeline::hand_over() {
    if (frame_(pending_, position_) || !handed_any_) last_start_ = position_;
    handed_any_ = true;
}

long FrameTimeline::finish(machine::Cycles end) {
    const long end_units = units(end - start_);
    if (!handed_any_ || end_units - position_ >= shortest_) hand_over();
    return end_units;
}

}  // namespace host
