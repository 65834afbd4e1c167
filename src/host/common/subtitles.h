// The captions' meanings in English, and a watcher that knows which caption is on
// the screen: it sees the presentation draw a caption and, later, clear or cover the
// rows it stands in. Its moments are the running machine's, so they hold however the
// timeline is timed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "system/display/step_hook.h"

namespace host {

struct CaptionMeaning {
    const uint8_t* text;  // the caption's glyph string
    std::string_view english;
};

const std::array<CaptionMeaning, 3>& caption_meanings();

// The meaning a caption's subtitle shows: "" when it shows none.
std::string_view caption_meaning(int caption);

// One caption's time on the screen.
struct CaptionCue {
    int caption = 0;  // 0 to 2
    machine::Cycles start = 0;
    std::optional<machine::Cycles> end;  // none while it is still shown
    std::string_view english() const { return caption_meaning(caption); }
};

class CaptionWatcher final : public StepWatcher {
  public:
    explicit CaptionWatcher(const machine::Machine& machine) : machine_(&machine) {}

    void step_begin(const Step& step) override;
    void step_end() override {}
    void ticks_waited(uint16_t) override {}

    // The caption on the screen now, 0 to 2.
    std::optional<int> showing() const { return showing_; }
    // Its English meaning, or "" when none is shown.
    std::string_view english() const;
    // Every caption shown so far, in order.
    const std::vector<CaptionCue>& cues() const { return cues_; }
    // Forgets what was seen, for a presentation played again from the start.
    void reset();

  private:
    void show(int caption);
    void hide();

    const machine::Machine* machine_;
    std::optional<int> showing_;
    int drawn_ = 0;
    std::vector<CaptionCue> cues_;
};

}  // namespace host
