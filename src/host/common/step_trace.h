// The step trace: one record per operation of the start-up and the timeline, printed
// as the line
//   <ticks> <op>(<args>) <digest>
// where <ticks> is the sum of the waits completed before the operation began and
// <digest> is FNV-1a 64 of the visible screen's four planes and colours 0 to 15 after
// it returned. Two builds that draw the same thing give the same records.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "machine/vga.h"
#include "system/display/step_hook.h"
#include "system/system_state.h"

namespace host {

uint64_t screen_digest(const machine::Vga& vga);

// The step as the trace writes it: "blit_picture(0,0,120,16,48,122,2)", a table by
// its name ("set_dac_block(0,16,scene1_palettes[3])").
std::string step_call(const Step& step);

// One step as the trace reports it.
struct TraceStep {
    long number = 0;     // from 0
    uint64_t ticks = 0;  // the waits completed before it began
    Step step;
    std::string call;  // step_call(step)
    uint64_t digest = 0;

    StepOp op() const { return step_op(step); }
    // The trace's line: "<ticks> <call> <digest>", the digest in 16 hex digits.
    std::string line() const;
};

class StepTracer final : public StepWatcher {
  public:
    // `on_step` is called with each step once it has returned.
    using StepHandler = std::function<void(const TraceStep& step)>;
    StepTracer(const machine::Vga& vga, StepHandler on_step)
        : vga_(vga), on_step_(std::move(on_step)) {}

    void step_begin(const Step& step) override;
    void step_end() override;
    void ticks_waited(uint16_t ticks) override { ticks_ += ticks; }

    long steps() const { return pending_.number; }

  private:
    const machine::Vga& vga_;
    StepHandler on_step_;
    TraceStep pending_;
    std::optional<uint64_t> digest_;
    machine::VgaVersion digest_version_;  // the adapter's version it was taken at
    uint64_t ticks_ = 0;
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
