/*
 * Plays the presentation once and notes, for each picture, when it is drawn whole and which
 * rectangles are copied out of it. A watcher is told of each step as it begins, stamps it with the
 * machine's current time and files it under the picture's index in the survey. The watcher holds
 * only references, so the machine and the survey must outlive the playing.
 */
#include "host/tool/timeline_survey.h"

#include <string_view>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "machine/machine.h"
#include "system/display/step_hook.h"

namespace host {

namespace {

class PictureWatcher final : public StepWatcher {
  public:
    PictureWatcher(const machine::Machine& machine, TimelineSurvey& survey)
        : machine_(machine), survey_(survey) {}

    void step_begin(const Step& step) override {
        if (const auto* shown = std::get_if<steps::ShowPicture>(&step)) {
            use(shown->picture).drawn_whole.push_back(machine_.now());
        } else if (const auto* whole = std::get_if<steps::BlitWholePicture>(&step)) {
            use(whole->picture).drawn_whole.push_back(machine_.now());
        } else if (const auto* blit = std::get_if<steps::BlitPicture>(&step)) {
            cut(*blit);
        }
    }
    void step_end() override {}
    void ticks_waited(uint16_t) override {}

  private:
    // at() checks the index: one past the last picture throws, and so does a negative one, which
    // the cast turns into a huge number.
    PictureUse& use(int32_t index) { return survey_.at(static_cast<size_t>(index)); }

    void cut(const steps::BlitPicture& blit) {
        PictureUse& picture = use(blit.picture);
        CutArea area{blit.src_x, blit.src_y, blit.width, blit.height, {}};
        // Frames are numbered across all of the picture's areas, not within one: after two copies
        // of one area and one of another, the next copy is frame 4.
        int frame = 1;
        for (const CutArea& seen : picture.areas) frame += static_cast<int>(seen.cuts.size());
        const Cut copy{frame, machine_.now(), blit.dst_x, blit.dst_y};
        for (CutArea& seen : picture.areas) {
            // Only the source rectangle decides whether an area is the same; the place it is
            // copied to may differ from cut to cut.
            if (seen.x == area.x && seen.y == area.y && seen.width == area.width &&
                seen.height == area.height) {
                seen.cuts.push_back(copy);
                return;
            }
        }
        area.cuts.push_back(copy);
        picture.areas.push_back(area);
    }

    const machine::Machine& machine_;
    TimelineSurvey& survey_;
};

}  // namespace

TimelineSurvey survey_timeline(const machine::Machine& machine) {
    TimelineSurvey survey;
    PictureWatcher watcher(machine, survey);
    WatchSteps watch(watcher);
    play_to_last_frame();
    return survey;
}

}  // namespace host
