// The screen as it is at some moments of the virtual clock, and a screen written as a
// PNG.
#pragma once

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "host/formats/result.h"
#include "host/record/record_window.h"
#include "machine/machine.h"
#include "machine/render.h"

namespace host {

// Keeps the screen as it is at each of some moments of the virtual clock.
class MomentCapture final : public machine::Host {
  public:
    explicit MomentCapture(std::vector<machine::Cycles> moments)
        : moments_(std::move(moments)), frames_(moments_.size()) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override {
        for (size_t i = 0; i < moments_.size(); ++i) {
            if (!frames_[i] && machine.now() <= moments_[i] && moments_[i] < deadline)
                capture(machine, i);
        }
        machine.clock().idle_until(deadline);
    }
    // Moments after the presentation's end show its last frame.
    void capture_rest(const machine::Machine& machine) {
        for (size_t i = 0; i < moments_.size(); ++i) {
            if (!frames_[i]) capture(machine, i);
        }
    }
    const machine::Frame& frame(size_t i = 0) const { return *frames_[i]; }

  private:
    void capture(const machine::Machine& machine, size_t i) {
        frames_[i] = std::make_unique<machine::Frame>();
        machine::render_screen(machine.vga(), *frames_[i]);
    }
    std::vector<machine::Cycles> moments_;
    std::vector<std::unique_ptr<machine::Frame>> frames_;
};

// Writes the screen at `size`, centred on a black field of `field` pixels when given
// (at least `size` both ways).
Result<void> save_screen_png(const machine::Frame& frame, const std::string& path,
                             OutputSize size = {machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT},
                             std::optional<OutputSize> field = std::nullopt);

}  // namespace host
