/*
 * Records a whole run of the presentation and answers the page's questions about it, as JSON text
 * or as pointers to raw bytes. run_inspect comes first and fills the recording; until then the
 * exported functions that read it answer with "null", "[]" or a null pointer. The answers live in
 * a few buffers shared between calls, so the page must copy what it needs before it asks again.
 */
#include "host/web/web_inspect.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "host/common/presentation.h"
#include "host/inspect/inspection.h"
#include "host/web/web_files.h"
#include "machine/machine.h"
#include "machine/render.h"
#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace {

// Empty until run_inspect has loaded the data and finished recording.
std::unique_ptr<host::Inspection> inspection;
std::string answer;  // the last JSON given to the page
machine::Frame frame;
// Serves both web_inspect_values and web_inspect_changed, so a call to either overwrites what the
// other returned.
host::PixelValues values;
std::vector<uint8_t> picture_values;

// Guards the exports that take a step number: it fails before there is a recording as well as for
// a number outside it.
bool has_step(int n) {
    return inspection != nullptr && n >= 0 && n < inspection->step_count();
}

// JSON's string: the calls and names hold only ASCII letters, digits and punctuation,
// but anything else is escaped all the same.
void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Writes x, y, width and height in that order, or null when the step has no such area.
void append_rect(std::string& out, const std::optional<host::PixelRect>& rect) {
    if (!rect) {
        out += "null";
        return;
    }
    out += "[" + std::to_string(rect->x) + "," + std::to_string(rect->y) + "," +
           std::to_string(rect->width) + "," + std::to_string(rect->height) + "]";
}

void append_colour(std::string& out, machine::Rgb6 colour) {
    out += "[" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + "]";
}

void append_colours(std::string& out, const host::ScreenColours& colours) {
    out += '[';
    for (size_t i = 0; i < colours.size(); ++i) {
        if (i > 0) out += ',';
        append_colour(out, colours[i]);
    }
    out += ']';
}

// Fixed notation with six decimals, so 1.5 s reads 1.500000 and a very small time never turns into
// an exponent.
void append_seconds(std::string& out, machine::Cycles at) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", machine::cycles_to_seconds(at));
    out += text;
}

// Writes the JSON by hand, each list putting its comma before every item but the first. Pictures
// come in table order, so a place in that list is the index web_inspect_picture takes.
std::string steps_json() {
    std::string out = "{\"pictures\":[";
    for (int p = 0; p < PICTURE_COUNT; ++p) {
        const Picture& picture = picture_table[p];
        if (p > 0) out += ',';
        out += "{\"name\":";
        append_string(out, picture_names[p]);
        // A picture without pixels is given as 0 by 0, whatever size its header fields hold.
        out += ",\"width\":" + std::to_string(picture.pixels.empty() ? 0 : picture.row_bytes * 8) +
               ",\"height\":" + std::to_string(picture.pixels.empty() ? 0 : picture.rows) + "}";
    }
    out += "],\"initialColours\":";
    append_colours(out, inspection->initial_colours());
    out += ",\"steps\":[";
    for (long n = 0; n < inspection->step_count(); ++n) {
        const host::InspectedStep& step = inspection->step(n);
        if (n > 0) out += ',';
        out += "{\"start\":";
        append_seconds(out, step.start);
        out += ",\"end\":";
        append_seconds(out, step.end);
        out += ",\"ticks\":" + std::to_string(step.trace.ticks) + ",\"op\":";
        append_string(out, step_name(step.trace.op()));
        out += ",\"call\":";
        append_string(out, step.trace.call);
        out +=
            ",\"picture\":" + (step.areas.picture ? std::to_string(*step.areas.picture) : "null");
        out += ",\"read\":";
        append_rect(out, step.areas.read);
        out += ",\"wrote\":";
        append_rect(out, step.areas.wrote);
        out += ",\"changed\":" + std::to_string(step.change_count);
        const host::AdapterRegisters& r = step.registers;
        out += ",\"registers\":{\"mapMask\":" + std::to_string(r.map_mask) +
               ",\"readMap\":" + std::to_string(r.read_map) +
               ",\"graphicsMode\":" + std::to_string(r.graphics_mode) +
               ",\"bitMask\":" + std::to_string(r.bit_mask) + "},\"colours\":";
        // Every step carries its full set of colours, so the page can colour a step's values
        // without going through the steps before it.
        append_colours(out, step.colours);
        out += '}';
    }
    return out + "]}";
}

std::string samples_json() {
    std::string out = "[";
    bool first = true;
    for (const host::ColourSample& sample : inspection->colour_samples()) {
        out += first ? "" : ",";
        first = false;
        out += "{\"at\":";
        append_seconds(out, sample.at);
        out += ",\"step\":" + std::to_string(sample.step) + ",\"colours\":";
        append_colours(out, sample.colours);
        out += '}';
    }
    return out + "]";
}

// clang-format off
EM_JS(void, send_inspect_memory, (double bytes), {
    if (Module.onIntroInspectMemory) Module.onIntroInspectMemory(bytes);
});
// clang-format on

}  // namespace

extern "C" {

// The steps, the pictures' sizes and the colours before the first step, as JSON.
EMSCRIPTEN_KEEPALIVE const char* web_inspect_steps() {
    if (inspection == nullptr) return "null";
    // The text is kept in the shared string because the page gets only a pointer, which must stay
    // good after the return; the next JSON answer replaces it.
    answer = steps_json();
    return answer.c_str();
}

// The colours at every change during the run, as JSON.
EMSCRIPTEN_KEEPALIVE const char* web_inspect_samples() {
    if (inspection == nullptr) return "null";
    answer = samples_json();
    return answer.c_str();
}

// The screen after step `n` as 320 x 200 RGBA bytes, or null for no such step.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_inspect_frame(int n) {
    if (!has_step(n)) return nullptr;
    inspection->frame_after(n, frame);
    return reinterpret_cast<const uint8_t*>(frame.data());
}

// The pixel values 0..15 after step `n`, one byte each.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_inspect_values(int n) {
    if (!has_step(n)) return nullptr;
    inspection->values_after(n, values);
    return values.data();
}

// A byte per pixel, 1 where step `n` changed the value.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_inspect_changed(int n) {
    if (!has_step(n)) return nullptr;
    // Cleared first, since the buffer may still hold the values or marks of an earlier call; then
    // only the changed pixels are set.
    values.fill(0);
    for (const host::PixelChange& change : inspection->changes(n)) values[change.pixel] = 1;
    return values.data();
}

// Pixel (x, y)'s history through step `n`, newest first, as JSON.
EMSCRIPTEN_KEEPALIVE const char* web_inspect_history(int x, int y, int n) {
    // With no such step the answer is an empty list, so the page can go through it like any other.
    if (!has_step(n)) return "[]";
    answer = "[";
    for (const host::PixelEvent& event : inspection->history(x, y, n)) {
        // The text starts as a lone bracket, so a length above 1 means that an event is already
        // there and a comma is due.
        if (answer.size() > 1) answer += ',';
        answer += "{\"step\":" + std::to_string(event.step) + ",\"kind\":\"" +
                  (event.kind == host::PixelEvent::Kind::Drawn ? "drawn" : "recoloured") +
                  "\",\"before\":" + std::to_string(event.value_before) +
                  ",\"after\":" + std::to_string(event.value_after) + ",\"colours\":[";
        append_colour(answer, event.colour_before);
        answer += ',';
        append_colour(answer, event.colour_after);
        answer += "]}";
    }
    answer += "]";
    return answer.c_str();
}

// Picture `p`'s pixel values, width x height bytes as web_inspect_steps gives its size.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_inspect_picture(int p) {
    if (p < 0 || p >= PICTURE_COUNT) return nullptr;
    const Picture& picture = picture_table[p];
    // A negative size counts as 0 here, before the conversion to an unsigned type could make it
    // huge.
    const size_t width = static_cast<size_t>(std::max<int>(picture.row_bytes, 0)) * 8;
    const size_t rows = static_cast<size_t>(std::max<int>(picture.rows, 0));
    picture_values.assign(width * rows, 0);
    // Each picture row is stored as four slices, one per bit plane, each an eighth as many bytes
    // as the row has pixels.
    const size_t slice = width / 8;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t plane = 0; plane < 4; ++plane) {
            // With a width of 320 a slice is 40 bytes, so plane 1 of row 2 starts at (2 * 4 + 1) *
            // 40 = 360.
            const size_t start = (row * 4 + plane) * slice;
            // Where the pixel data ends early the loop stops, and the pixels left over keep the 0
            // they were given above.
            for (size_t byte = 0; byte < slice && start + byte < picture.pixels.size(); ++byte) {
                const uint8_t bits = picture.pixels[start + byte];
                for (int bit = 0; bit < 8; ++bit) {
                    // The highest bit is the leftmost of eight pixels. Each plane adds one bit to
                    // the value: a pixel set in planes 0 and 2 gets 1 + 4 = 5.
                    if (bits & (0x80 >> bit))
                        picture_values[row * width + byte * 8 + bit] |=
                            static_cast<uint8_t>(1 << plane);
                }
            }
        }
    }
    return picture_values.data();
}

}  // extern "C"

namespace host {

int run_inspect(const PlayRequest& request) {
    auto machine = machine::Machine::virtual_machine();
    // The files must be in the machine's hands before load_data asks for them. The label stands in
    // for their directory, so faults name the folder as the page wants it.
    machine->hold_files(page_data_files(request.label));
    machine::BoundMachine bound(*machine);
    if (!load_data()) {
        // The page gets the faults as text, and the recording stays unset.
        report_state("failed", fault_lines(load_faults_in(request.label)).c_str());
        return 1;
    }
    // The machine ends with this function while the recording lives on, and the exports read only
    // the recording and the picture table.
    inspection = std::make_unique<Inspection>(Inspection::record(*machine));
    send_inspect_memory(static_cast<double>(inspection->memory_bytes()));
    // Reported last, so a page that hears it can ask for the steps at once.
    report_state("inspecting");
    return 0;
}

}  // namespace host
