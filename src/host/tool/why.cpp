// why: who drew one pixel of the screen, step by step, newest first.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "host/common/presentation.h"
#include "host/inspect/inspection.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"

namespace host {

namespace {

struct ScreenPixel {
    int x = 0, y = 0;
};

// "X,Y" with X from 0 to 319 and Y from 0 to 199.
std::optional<ScreenPixel> parse_pixel(const std::string& text) {
    // Both numbers must fill the text exactly: in "12,34" the first stops at the comma and the
    // second at the end. Spaces aren't skipped, so "12, 34" is refused, as is "12,34x".
    ScreenPixel pixel;
    const char* end = text.data() + text.size();
    auto [comma, x_fault] = std::from_chars(text.data(), end, pixel.x);
    // The test for the end comes before the comma is read, so "12" alone is refused without
    // reading past the text.
    if (x_fault != std::errc() || comma == end || *comma != ',') return std::nullopt;
    auto [stop, y_fault] = std::from_chars(comma + 1, end, pixel.y);
    if (y_fault != std::errc() || stop != end) return std::nullopt;
    // The number parser accepts a minus sign, so the lower bounds have to be tested too.
    if (pixel.x < 0 || pixel.x >= machine::SCREEN_WIDTH || pixel.y < 0 ||
        pixel.y >= machine::SCREEN_HEIGHT)
        return std::nullopt;
    return pixel;
}

std::string colour_text(machine::Rgb6 colour) {
    return std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue);
}

// Puts one event on one line, with the step's number, start and call looked up in the recording it
// came from.
std::string event_line(const Inspection& inspection, const PixelEvent& event) {
    const InspectedStep& step = inspection.step(event.step);
    std::string line =
        std::to_string(event.step) + " " + moment_text(step.start) + " " + step.trace.call + " ";
    if (event.kind == PixelEvent::Kind::Drawn) {
        line += "drew " + std::to_string(event.value_before) + " -> " +
                std::to_string(event.value_after);
    } else {
        // Recolouring leaves the pixel's value as it was and changes only the colour that value
        // shows, so one value is enough here.
        line += "recoloured " + std::to_string(event.value_after);
    }
    return line + " colour " + colour_text(event.colour_before) + " -> " +
           colour_text(event.colour_after);
}

// Writes the bytes as they are, with no format string, so a percent sign in a call's text has no
// effect.
void print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Needs a step or a time: without a step, `at` is read unchecked. The command's callback makes
// sure that one of them is there. When a step is given it decides the moment.
Result<void, Faults> run_why(const DataOptions& data, ScreenPixel pixel, std::optional<long> step,
                             std::optional<double> at) {
    HOST_TRY(use_texts(data));
    Session session(data);
    HOST_TRY(load_presentation());
    const Inspection inspection = Inspection::record(*session.machine);
    // Steps count from 0, so a number equal to the count is already out of range: with 100 steps
    // the last is 99.
    if (step && *step >= inspection.step_count()) no_such_step(inspection.step_count(), *step);
    const long through = step ? *step : inspection.step_at(machine::seconds_to_cycles(*at));
    PixelValues values;
    inspection.values_after(through, values);
    // The values lie row after row: pixel 5,2 is at 2 * 320 + 5 = 645. The value then picks its
    // colour from the colours of the same step, because a later step may have changed them.
    const uint8_t value = values[static_cast<size_t>(pixel.y * machine::SCREEN_WIDTH + pixel.x)];
    print("pixel " + std::to_string(pixel.x) + "," + std::to_string(pixel.y) + " after step " +
          std::to_string(through) + " at " + moment_text(inspection.step(through).start) +
          ": value " + std::to_string(value) + " colour " +
          colour_text(inspection.step(through).colours[value]));
    for (const PixelEvent& event : inspection.history(pixel.x, pixel.y, through))
        print(event_line(inspection, event));
    return {};
}

}  // namespace

void add_why_command(CLI::App& app) {
    struct Options {
        DataOptions data;
        std::string pixel;
        std::optional<long> step;
        std::optional<double> at;
    };
    // The callback holds a share of the options, so they outlast this function and are there when
    // parsing fills them.
    auto options = std::make_shared<Options>();
    auto* command = app.add_subcommand(
        "why",
        "Say who drew one pixel of the screen: its value and colour after a step, then\n"
        "every step up to it that drew the pixel or changed its value's colour, newest\n"
        "first, one line each: <step> <m:ss.ss> <op>(<args>) drew <value> -> <value> (or\n"
        "recoloured <value>) colour <r,g,b> -> <r,g,b>, in 6-bit components");
    add_data_option(*command, options->data);
    add_texts_option(*command, options->data);
    command->add_option("pixel", options->pixel, "the screen pixel, X,Y from 0,0 to 319,199")
        ->required()
        ->type_name("X,Y")
        ->check(
            [](const std::string& text) -> std::string {
                // An empty string tells the parser that the argument is good, and other text is
                // the error it shows. Having passed here, the pixel can be parsed again in the
                // callback without a test.
                if (parse_pixel(text)) return {};
                return text +
                       " is not a screen pixel: say X,Y with X from 0 to 319 and Y "
                       "from 0 to 199";
            },
            "", "pixel");
    // The step and the time are two ways to name one moment, so each excludes the other.
    auto* step = add_step_option(*command, options->step, "after trace line N (from 0)");
    auto* at = add_moment_option(*command, "--at", options->at,
                                 "after the last step begun by this many seconds")
                   ->excludes(step);
    step->excludes(at);
    command->callback([options] {
        // Neither option is required by itself, so a command line with neither gets this far and
        // has to be turned away before run_why reads the time.
        if (!options->step && !options->at)
            usage_error("say which moment, with --step N or --at SECONDS");
        exit_with(run_why(options->data, *parse_pixel(options->pixel), options->step, options->at));
    });
}

}  // namespace host
