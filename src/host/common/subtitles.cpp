/*
 * Follows the steps of the presentation to tell which caption is on the screen and for how long. A
 * DrawCaption step opens a cue, and a later step that clears or covers the caption's rows closes
 * it, both timed by the machine's clock as the step begins. showing_ and the last cue change
 * together: while a caption shows, the last cue has no end.
 */
#include "host/common/subtitles.h"

#include "system/text/cards.h"
#include "system/text/texts.h"

namespace host {

const std::array<CaptionMeaning, 3>& caption_meanings() {
    static constexpr std::array<CaptionMeaning, 3> MEANINGS = {{
        {caption1_text.data(), caption_english[0]},
        {caption2_text.data(), caption_english[1]},
        {caption3_text.data(), caption_english[2]},
    }};
    return MEANINGS;
}

// A replaced meaning wins over the built-in one. `caption` indexes both tables unchecked, so it
// must be 0 to 2.
std::string_view caption_meaning(int caption) {
    const auto& replaced = replaced_meanings[static_cast<size_t>(caption)];
    return replaced ? std::string_view(*replaced)
                    : caption_meanings()[static_cast<size_t>(caption)].english;
}

namespace {

// Whether rows [y, y + height) meet the caption's line (a caption is one line).
bool rows_meet(int32_t y, int32_t height) {
    // Both ranges leave out their end, so a box that stops exactly at CAPTION_TOP does not touch
    // the caption.
    return y < CAPTION_TOP + LINE_PITCH && CAPTION_TOP < y + height;
}

}  // namespace

std::string_view CaptionWatcher::english() const {
    return showing_ ? caption_meaning(*showing_) : std::string_view();
}

void CaptionWatcher::reset() {
    showing_.reset();
    // Recognising captions by their order depends on this count starting again with the
    // presentation.
    drawn_ = 0;
    cues_.clear();
}

void CaptionWatcher::step_begin(const Step& step) {
    if (const auto* caption_step = std::get_if<steps::DrawCaption>(&step)) {
        // A caption whose text is not one of the built-in three (a modded set) is
        // known by its place in the order.
        const auto& meanings = caption_meanings();
        int caption = drawn_ < static_cast<int>(meanings.size()) ? drawn_ : -1;
        for (size_t i = 0; i < meanings.size(); ++i) {
            // Compares addresses, not glyphs, and a match overrules the place in the order. An
            // unknown text after the third caption stays -1 and leaves the state as it was.
            if (caption_step->text.table == meanings[i].text) caption = static_cast<int>(i);
        }
        ++drawn_;
        if (caption >= 0) show(caption);
        return;
    }
    if (!showing_) return;
    // What clears or covers the caption's rows takes it off the screen.
    std::visit(
        [this](const auto& args) {
            using Args = std::decay_t<decltype(args)>;
            if constexpr (std::is_same_v<Args, steps::ClearBox>) {
                if (rows_meet(args.y, args.height)) hide();
            } else if constexpr (std::is_same_v<Args, steps::BlitPicture> ||
                                 std::is_same_v<Args, steps::CopyScreenBox>) {
                // Only the destination matters, as copying from the caption's rows leaves it
                // visible. Columns are not looked at.
                if (rows_meet(args.dst_y, args.height)) hide();
            } else if constexpr (std::is_same_v<Args, steps::ClearScreen> ||
                                 std::is_same_v<Args, steps::ShowPicture> ||
                                 std::is_same_v<Args, steps::BlitWholePicture> ||
                                 std::is_same_v<Args, steps::ShowTextCard> ||
                                 std::is_same_v<Args, steps::SetVideoMode>) {
                hide();
            }
        },
        step);
}

void CaptionWatcher::show(int caption) {
    // Closes the cue of a caption that is still showing, so that no two cues are open at once.
    hide();
    showing_ = caption;
    cues_.push_back({caption, machine_->now(), std::nullopt});
}

void CaptionWatcher::hide() {
    if (!showing_) return;
    showing_.reset();
    // There is a last cue here because show() sets showing_ and adds the cue together, and reset()
    // clears both.
    cues_.back().end = machine_->now();
}

}  // namespace host
