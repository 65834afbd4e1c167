// The step trace: one line per operation of the start-up and the timeline,
//   <ticks> <op>(<args>) <digest>
// where <ticks> is the sum of the waits completed before the operation began and
// <digest> is FNV-1a 64 of the visible screen's four planes and colours 0 to 15 after
// it returned. Two builds that draw the same thing print the same lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "machine/vga.h"
#include "system/display/step_hook.h"

namespace host {

uint64_t screen_digest(const machine::Vga& vga);

class StepTracer final : public StepWatcher {
  public:
    // `on_line` is called with each finished line and its number from 0.
    using LineHandler = std::function<void(long number, const std::string& line)>;
    StepTracer(const machine::Vga& vga, LineHandler on_line)
        : vga_(vga), on_line_(std::move(on_line)) {}

    void step_begin(std::string_view op, std::span<const StepArg> args) override;
    void step_end() override;
    void ticks_waited(uint16_t ticks) override { ticks_ += ticks; }

    long lines() const { return lines_; }

  private:
    const machine::Vga& vga_;
    LineHandler on_line_;
    std::string pending_;
    std::optional<uint64_t> digest_;
    machine::VgaVersion digest_version_;  // the adapter's version it was taken at
    uint64_t ticks_ = 0;
    long lines_ = 0;
};

// Installs a watcher for the lifetime of the object.
class WatchSteps {
  public:
    explicit WatchSteps(StepWatcher& watcher) : previous_(step_watcher) { step_watcher = &watcher; }
    ~WatchSteps() { step_watcher = previous_; }
    WatchSteps(const WatchSteps&) = delete;
    WatchSteps& operator=(const WatchSteps&) = delete;

  private:
    StepWatcher* previous_;
};

}  // namespace host
