// contact-sheet: the screen at two dozen moments of the presentation, labelled with
// the intro's own font, in one image.
#include <algorithm>
#include <iostream>

#include "host/common/overlay_text.h"
#include "host/common/player_display.h"
#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/formats/png_file.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/moment_capture.h"
#include "system/assets/font.h"

namespace host {

namespace {

using machine::Cycles;

// A moment: `offset` seconds after the `occurrence`-th (from 1) step `call` began.
struct Moment {
    const char* label;
    const char* call;
    // Counts only steps whose call text is the same, so 2 means the second time that very call is
    // made.
    int occurrence;
    double offset;
};

// The call texts are compared whole with those the tracer reports, so a changed argument in the
// presentation needs the same change here. The order is that of the cells on the sheet. The last
// entry's occurrence 0 can never be reached by a count that starts at 1, which places it at the
// end of the run.
constexpr Moment MOMENTS[] = {
    {"DEDICATION", "show_text_card(dedication_text)", 1, 2.0},
    {"TITLE", "show_text_card(title_text)", 1, 2.0},
    {"SCENE 1 NIGHT", "set_dac_block(0,16,scene1_palettes[0])", 1, 0.5},
    {"FIGURE", "blit_picture(96,0,120,16,48,122,2)", 1, 0.05},
    {"FIGURE", "blit_picture(192,0,120,16,48,122,2)", 1, 0.05},
    {"CAPTION 1", "draw_caption(caption1_text)", 1, 1.0},
    {"DAWN", "set_dac_block(0,16,scene1_palettes[3])", 1, 0.1},
    {"SUNRISE", "set_dac_block(0,16,scene1_palettes[7])", 1, 0.1},
    {"CAPTION 2", "draw_caption(caption2_text)", 1, 1.0},
    {"CAPTION 3", "draw_caption(caption3_text)", 1, 1.0},
    {"DUSK AGAIN", "set_dac_block(0,16,scene1_palettes[2])", 2, 0.1},
    {"CLOSING", "blit_picture(208,0,120,16,48,122,1)", 1, 0.05},
    {"CLOSING", "blit_picture(56,171,60,64,144,29,1)", 1, 0.05},
    {"SCENE 2", "set_dac_block(0,16,scene2_palette)", 1, 2.0},
    {"STORY", "show_text_card(story_credit_text)", 1, 2.0},
    {"SCENE 3", "blit_picture(24,48,56,104,176,24,6)", 1, 0.04},
    {"SCENE 3 LIGHT", "set_dac_block(0,16,scene3_palettes[5])", 1, 0.1},
    {"SCENE 3 DAY", "set_dac_block(0,16,scene3_palettes[9])", 1, 1.0},
    {"SCENARIO", "show_text_card(scenario_credit_text)", 1, 2.0},
    {"SCENE 4", "blit_picture(120,160,112,48,24,40,8)", 1, 0.05},
    {"SCENE 4 AWAKE", "blit_picture(184,56,80,16,88,144,8)", 1, 0.05},
    {"SCENE 4 FLAME", "blit_picture(240,0,112,16,16,56,8)", 7, 0.03},
    {"SCENE 5", "blit_picture(88,64,80,96,88,32,11)", 3, 0.02},
    {"LAST FRAME", "", 0, 0.0},
};
constexpr int MOMENT_COUNT = sizeof MOMENTS / sizeof MOMENTS[0];

constexpr int COLUMNS = 4;
constexpr int GAP = 8;
constexpr int LABEL_HEIGHT = 14;
constexpr int CELL_WIDTH = machine::SCREEN_WIDTH;
// The label's strip lies below the picture and belongs to the cell, so GAP separates a label from
// the next row.
constexpr int CELL_HEIGHT = machine::SCREEN_HEIGHT + LABEL_HEIGHT;

// When each moment falls, from one traced run of the presentation.
Result<std::vector<Cycles>, Faults> find_moments(const DataOptions& data) {
    Session session(data);
    HOST_TRY(load_presentation());
    std::vector<std::pair<std::string, Cycles>> starts;
    Cycles previous_end = 0;
    // A step is reported when it ends, so its start is the end of the step before it, and the
    // first starts at 0. If two steps end at 100 and 250 cycles, the second is stored with 100.
    StepTracer tracer(session.machine->vga(), [&](const TraceStep& step) {
        starts.emplace_back(step.call, previous_end);
        previous_end = session.machine->now();
    });
    WatchSteps watch(tracer);
    play_to_last_frame();
    std::vector<Cycles> moments;
    for (const Moment& moment : MOMENTS) {
        int seen = 0;
        // The end of the last step stands unless the wanted occurrence is found, so a call that is
        // not in the trace falls there too, plus its offset.
        Cycles at = previous_end;
        for (const auto& [call, start] : starts) {
            if (call == moment.call && ++seen == moment.occurrence) {
                at = start;
                break;
            }
        }
        moments.push_back(at + machine::seconds_to_cycles(moment.offset));
    }
    return moments;
}

constexpr uint32_t GROUND = machine::pack_rgba(40, 40, 48);

void draw_label(std::vector<uint32_t>& sheet, int width, const OverlayFont& font, int x0, int y0,
                const std::string& text) {
    // The sheet holds whole rows only, so its height follows from its size.
    const int height = static_cast<int>(sheet.size()) / width;
    // Labels sit on the ground: a shadow of the ground's colour is none.
    font.draw({sheet, width, height, width}, x0, y0, text, 1, machine::pack_rgba(230, 230, 230),
              GROUND);
}

Result<void, Faults> run_contact_sheet(const DataOptions& data, const std::string& out) {
    HOST_TRY(use_texts(data));
    // Checked before the presentation is played, so a refused output path costs no waiting.
    HOST_TRY(output_allowed(out));
    const auto moments = find_moments(data);
    if (!moments) return moments.fault();
    // A second, fresh session plays the presentation again, now that the moments are known. The
    // tracing session ended with find_moments, so the two never exist together.
    Session session(data);
    MomentCapture capture(*moments);
    // The capture must be in place before the presentation is loaded and played, as it collects
    // its frames during the run.
    session.machine->set_host(&capture);
    HOST_TRY(load_presentation());
    play_to_last_frame();
    // Called once the playing is over, for moments that the run itself did not reach; every frame
    // read below must exist by then.
    capture.capture_rest(*session.machine);

    // Rounds up so that a part-filled row still gets its space: 24 moments in 4 columns give (24 +
    // 3) / 4 = 6 rows.
    const int rows = (MOMENT_COUNT + COLUMNS - 1) / COLUMNS;
    // There is a gap on both outer sides as well as between cells, hence one more gap than
    // columns: 5 gaps of 8 add 40 pixels.
    const int width = COLUMNS * CELL_WIDTH + (COLUMNS + 1) * GAP;
    const int height = rows * CELL_HEIGHT + (rows + 1) * GAP;
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * height, GROUND);
    const OverlayFont font = OverlayFont::from_loaded_font();
    for (int i = 0; i < MOMENT_COUNT; ++i) {
        // Cells fill row by row. Moment 5 has index 4, so it starts the second row: column 4 % 4 =
        // 0, row 4 / 4 = 1.
        int x0 = GAP + (i % COLUMNS) * (CELL_WIDTH + GAP);
        int y0 = GAP + (i / COLUMNS) * (CELL_HEIGHT + GAP);
        const machine::Frame& frame = capture.frame(static_cast<size_t>(i));
        for (int y = 0; y < machine::SCREEN_HEIGHT; ++y) {
            std::copy_n(frame.begin() + y * machine::SCREEN_WIDTH, machine::SCREEN_WIDTH,
                        sheet.begin() + static_cast<long>(y0 + y) * width + x0);
        }
        char number[8];
        // Numbers start at 1 and are padded to two digits; "24 " with its terminator takes 4 of
        // the 8 bytes.
        std::snprintf(number, sizeof number, "%02d ", i + 1);
        draw_label(
            sheet, width, font, x0, y0 + machine::SCREEN_HEIGHT + 4,
            number + clock_text((*moments)[static_cast<size_t>(i)]) + "  " + MOMENTS[i].label);
    }
    return write_rgba_png(out, width, height, sheet);
}

}  // namespace

void add_contact_sheet_command(CLI::App& app) {
    struct Options {
        DataOptions data;
        std::string out;
    };
    // The options must outlive this function, because the parser fills them in later. The
    // callback's copy of the shared pointer keeps them alive until the command runs.
    auto options = std::make_shared<Options>();
    auto* command = app.add_subcommand(
        "contact-sheet",
        "Write the screen at two dozen moments of the presentation, labelled, as one PNG");
    add_data_option(*command, options->data, Verbose::NotOffered);
    add_texts_option(*command, options->data);
    add_output_argument(*command, "out", options->out, "the PNG to write", {".png"});
    command->callback([options] { exit_with(run_contact_sheet(options->data, options->out)); });
}

}  // namespace host
