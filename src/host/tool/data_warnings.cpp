/*
 * Judges loaded data in two ways. data_faults looks at how far the backgrounds and the scene 2
 * panel reach sideways and reports those whose rows would wrap. data_warnings gathers milder
 * findings in one list: first file sizes and blank glyphs, then picture coverage and the caption
 * band, and last the frame copies that change nothing, which it finds by playing the presentation
 * under a step watcher. Both read the global picture table, and the warnings read the font glyphs
 * too, so the data must be loaded before either is called.
 */
#include "host/tool/data_warnings.h"

#include <array>
#include <filesystem>
#include <span>
#include <string_view>

#include "host/common/player_display.h"
#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/picture_file.h"
#include "system/assets/pictures.h"
#include "system/display/primitives.h"
#include "system/display/step_hook.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"
#include "system/text/cards.h"
#include "system/text/glyph_text.h"
#include "system/text/texts.h"

namespace host {

namespace {

// The view every scene shows and the band scene 1's first caption is drawn over, in
// logical coordinates, ends excluded.
constexpr int VIEW_HEIGHT = machine::SCREEN_HEIGHT;
constexpr int BAND_TOP = CAPTION_BAND_TOP;
constexpr int BAND_END = CAPTION_BAND_TOP + CAPTION_BAND_HEIGHT;
constexpr int SCENE1_BACKGROUND = 0;
// Drawn whole over the scene 2 background, so it need not cover the view.
constexpr int SCENE2_PANEL = 4;
// Indexes into picture_table and picture_names, so each must stay below PICTURE_COUNT. Both the
// coverage warning and the width fault walk this list, and the scene 2 panel is left out because
// it has its own wider limit.
constexpr std::array<int, 5> BACKGROUNDS = {0, 3, 5, 7, 9};
// The border on each side of the view, which a picture drawn whole may reach into.
constexpr int BORDER_WIDTH = VIEW_LEFT;

// A glyph is eight row bytes, one bit per pixel, so a single set bit in one row is enough to make
// it count as visible.
bool glyph_is_blank(uint8_t code) {
    for (int row = 0; row < 8; ++row) {
        if (glyph_row(font_glyphs[code], row) != 0) return false;
    }
    return true;
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

std::string bytes_text(uintmax_t bytes) {
    return with_commas(static_cast<long long>(bytes));
}

// The loaders read a file's first `read` bytes and stop, so whatever follows (a second
// picture appended, an editor's trailer, a file saved over the wrong name) never shows.
void unread_warning(const std::string& path, uintmax_t size, uintmax_t read,
                    const std::string& what_is_read, std::vector<DataWarning>& warnings) {
    // Besides keeping files of the exact or a shorter length quiet, this keeps the unsigned
    // subtraction below from wrapping. A font file of 8,200 bytes against 8,192 read is reported
    // with 8 bytes past the end.
    if (size <= read) return;
    warnings.push_back({path, "is " + bytes_text(size) + " bytes; the " + bytes_text(size - read) +
                                  " past " + what_is_read + " are never read"});
}

// A short or empty font still loads, its missing glyphs blank; the texts that then
// draw nothing, or miss characters, are worth a warning.
void font_warnings(const machine::Machine& machine, std::vector<DataWarning>& warnings) {
    const std::string path = machine.data_file_path(FONT_NAME);
    std::error_code unknown;
    // On failure file_size sets the error code and returns the largest uintmax_t, so the size may
    // be used only after `unknown` is tested; otherwise a missing file would be reported as an
    // enormous one.
    const auto size = std::filesystem::file_size(path, unknown);
    if (!unknown && size < FONT_BYTES) {
        warnings.push_back({path, "is " + bytes_text(size) + " bytes, short of the " +
                                      bytes_text(FONT_BYTES) +
                                      " a font holds; the glyphs past its end are blank"});
    }
    if (!unknown)
        unread_warning(path, size, FONT_BYTES, "the " + bytes_text(FONT_BYTES) + " a font holds",
                       warnings);
    std::vector<std::string_view> wholly, partly;
    for (const NamedText& named : built_in_texts) {
        int drawn = 0, blank = 0;
        // The codes counted are those of the text that shown() returns for the built-in one, while
        // the warning gives the built-in entry's name.
        for (uint8_t code : shown(GlyphText(named.bytes, named.size))) {
            if (code == TEXT_END) break;
            // These codes are expected to draw nothing. If a space were counted, its blank glyph
            // would put nearly every text with several words on the list of those missing
            // characters.
            if (code == LINE_BREAK || code == ' ') continue;
            ++drawn;
            blank += glyph_is_blank(code);
        }
        // With 5 codes drawn, 5 blank ones list the text as wholly blank, 2 as partly blank and 0
        // not at all. Testing blank > 0 first keeps out a text that draws no codes, where 0 == 0
        // would otherwise call it blank.
        if (blank > 0) (blank == drawn ? wholly : partly).push_back(named.name);
    }
    if (!wholly.empty()) warnings.push_back({path, "these texts will be blank: " + joined(wholly)});
    if (!partly.empty()) {
        warnings.push_back(
            {path, "these texts will miss characters whose glyphs are blank: " + joined(partly)});
    }
}

std::string span_text(const char* axis, long from, long to) {
    return std::string(axis) + " " + std::to_string(from) + " to " + std::to_string(to);
}

void picture_warnings(const machine::Machine& machine, std::vector<DataWarning>& warnings) {
    for (int index = 0; index < PICTURE_COUNT; ++index) {
        const std::string path = machine.data_file_path(picture_names[index]);
        std::error_code unknown;
        const auto size = std::filesystem::file_size(path, unknown);
        // The expected length follows from the dimensions held in picture_table, so it differs
        // from picture to picture. A file shorter than this gives no warning here.
        const size_t read = PICTURE_HEADER_BYTES + picture_pixel_bytes(picture_table[index]);
        if (!unknown)
            unread_warning(path, size, read,
                           "its header and pixel data (" + bytes_text(read) + " bytes)", warnings);
    }
    for (int index : BACKGROUNDS) {
        const Picture& picture = picture_table[index];
        const long x0 = picture.origin_x, y0 = picture.origin_y;
        // A row byte holds 8 pixels, and the ends are excluded: origin 0 with 32 row bytes covers
        // x 0 to 256.
        const long x1 = x0 + 8L * picture.row_bytes, y1 = y0 + picture.rows;
        // Any one uncovered edge is enough. Origin 8 with 31 row bytes reaches 256 on the right
        // but leaves x 0 to 8 bare, so it is reported. Reaching beyond the view is not tested
        // here; data_faults does that for x.
        if (x0 > 0 || y0 > 0 || x1 < VIEW_WIDTH || y1 < VIEW_HEIGHT) {
            warnings.push_back({machine.data_file_path(picture_names[index]),
                                "covers " + span_text("x", x0, x1) + ", " + span_text("y", y0, y1) +
                                    ", less than the scene shows (x 0 to 256, y 0 to 200); the "
                                    "rest stays colour 0"});
        }
    }
    static_assert(SCENE2_PANEL != SCENE1_BACKGROUND);
    const Picture& night = picture_table[SCENE1_BACKGROUND];
    const std::vector<uint8_t> values = picture_values(night);
    const int width = night.row_bytes * 8;
    long coloured = 0;
    for (int row = 0; row < night.rows; ++row) {
        // Rows and columns count from the picture's own corner, while the band is in view
        // coordinates, so the origin is added before comparing. With origin_y 10, row 156 is the
        // first one inside a band that starts at 166.
        const int y = night.origin_y + row;
        if (y < BAND_TOP || y >= BAND_END) continue;
        for (int column = 0; column < width; ++column) {
            const int x = night.origin_x + column;
            // The values lie row after row with no padding, so the index uses the picture's full
            // width, even for columns that fall outside the view and are not counted.
            if (x >= 0 && x < VIEW_WIDTH && values[static_cast<size_t>(row) * width + column] != 0)
                ++coloured;
        }
    }
    if (coloured > 0) {
        warnings.push_back({machine.data_file_path(picture_names[SCENE1_BACKGROUND]),
                            with_commas(coloured) +
                                " pixels of the caption band (x 0 to 256, y 166 to 198) are not "
                                "colour 0: the first caption is drawn over them, and the band is "
                                "cleared to colour 0 after it"});
    }
}

// Notes each frame copy that leaves the screen's planes as they were.
class IdleFrames final : public StepWatcher {
  public:
    // Both references are kept for the watcher's whole life, so the machine and the list must
    // outlive it.
    IdleFrames(const machine::Machine& machine, std::vector<DataWarning>& warnings)
        : machine_(machine), warnings_(warnings) {}

    // Takes the state before a picture copy: step_end receives no step, so the picture, the call's
    // text, the time and the screen digest have to be saved now. Other steps just clear watching_,
    // which makes step_end ignore the values left from an earlier copy.
    void step_begin(const Step& step) override {
        const auto* blit = std::get_if<steps::BlitPicture>(&step);
        watching_ = blit != nullptr;
        if (!watching_) return;
        picture_ = blit->picture;
        call_ = step_call(step);
        at_ = machine_.now();
        before_ = screen_digest(machine_.vga());
    }
    void step_end() override {
        // The picture number comes from the step and indexes both frames_ and picture_names, so
        // its range is checked before either is touched.
        if (!watching_ || picture_ < 0 || picture_ >= PICTURE_COUNT) return;
        // Counted before the comparison, so the number covers all copies of this picture and not
        // just the idle ones: if the first copy changes the screen and the second does not, the
        // warning says frame 2.
        const int frame = ++frames_[static_cast<size_t>(picture_)];
        if (screen_digest(machine_.vga()) != before_) return;
        warnings_.push_back({machine_.data_file_path(picture_names[picture_]),
                             "frame " + std::to_string(frame) + ", " + call_ + " at " +
                                 clock_text(at_) + ", changes nothing on the screen"});
    }
    void ticks_waited(uint16_t) override {}

  private:
    const machine::Machine& machine_;
    std::vector<DataWarning>& warnings_;
    std::array<int, PICTURE_COUNT> frames_{};
    bool watching_ = false;
    int picture_ = -1;
    std::string call_;
    machine::Cycles at_ = 0;
    uint64_t before_ = 0;
};

}  // namespace

std::vector<DataWarning> data_faults(const machine::Machine& machine) {
    std::vector<DataWarning> faults;
    for (int index : BACKGROUNDS) {
        const Picture& picture = picture_table[index];
        const long x0 = picture.origin_x, x1 = x0 + 8L * picture.row_bytes;
        // A background may fill the view exactly but not pass it on either side. At origin 0, 32
        // row bytes end at 256 and pass, while 33 end at 264 and are a fault.
        if (x0 >= 0 && x1 <= VIEW_WIDTH) continue;
        faults.push_back({machine.data_file_path(picture_names[index]),
                          "covers " + span_text("x", x0, x1) +
                              ", wider than the view the scene shows (x 0 to 256): the rest "
                              "would be drawn into the border and on into the next rows. A "
                              "background is at most 256 x 200 pixels at origin 0,0 (widths "
                              "are whole bytes of 8 pixels; a screen pixel is 1.2 times as "
                              "tall as it is wide)"});
    }
    // A picture drawn over a background may reach into the border, not past it.
    const Picture& panel = picture_table[SCENE2_PANEL];
    const long x0 = panel.origin_x, x1 = x0 + 8L * panel.row_bytes;
    // The panel may use the 32 border pixels on both sides: origin -32 with 40 row bytes ends at
    // 288 and passes, while 41 end at 296 and are a fault.
    if (x0 < -BORDER_WIDTH || x1 > VIEW_WIDTH + BORDER_WIDTH) {
        faults.push_back({machine.data_file_path(picture_names[SCENE2_PANEL]),
                          "covers " + span_text("x", x0, x1) +
                              ", past the screen (x -32 to 288 with the border): it would be "
                              "drawn on into the next rows (widths are whole bytes of 8 "
                              "pixels)"});
    }
    return faults;
}

std::vector<DataWarning> data_warnings(const machine::Machine& machine) {
    std::vector<DataWarning> warnings;
    font_warnings(machine, warnings);
    picture_warnings(machine, warnings);
    // The watcher must be in place before the presentation plays, or no steps reach it. The
    // declaration order matters too: `watch` is destroyed before `frames`, which it refers to.
    IdleFrames frames(machine, warnings);
    WatchSteps watch(frames);
    play_to_last_frame();
    return warnings;
}

}  // namespace host
