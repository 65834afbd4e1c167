/*
 * Plays the presentation once while listening to its drawing steps, and gives back, by picture
 * index, when each picture was drawn whole and which rectangles were copied out of it.
 * survey_timeline puts a watcher in place for the length of the play; the watcher stamps each
 * matching step with the machine's clock and writes straight into the survey that is then
 * returned. Steps with another name or another number of arguments leave no mark.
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

    void step_begin(std::string_view op, std::span<const StepArg> args) override {
        if ((op == "show_picture" || op == "blit_whole_picture") && args.size() == 1) {
            use(args[0].value).drawn_whole.push_back(machine_.now());
        } else if (op == "blit_picture" && args.size() == 7) {
            cut(args);
        }
    }
    void step_end() override {}
    void ticks_waited(uint16_t) override {}

  private:
    PictureUse& use(int32_t index) { return survey_.at(static_cast<size_t>(index)); }

    // blit_picture(src_x, src_y, dst_x, dst_y, width, height, picture)
    void cut(std::span<const StepArg> args) {
        PictureUse& picture = use(args[6].value);
        auto value = [&](int i) { return static_cast<int16_t>(args[i].value); };
        CutArea area{value(0), value(1), value(4), value(5), {}};
        // Frames are numbered across all the picture's rectangles: with two cuts of one and one of
        // another, the next copy is 1 + 2 + 1 = 4. The sum has to be taken before the new cut is
        // added.
        int frame = 1;
        for (const CutArea& seen : picture.areas) frame += static_cast<int>(seen.cuts.size());
        const Cut copy{frame, machine_.now(), value(2), value(3)};
        for (CutArea& seen : picture.areas) {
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
    // Declared after the watcher and the survey, so it is destroyed before either of them.
    WatchSteps watch(watcher);
    play_to_last_frame();
    return survey;
}

}  // namespace host
