// The intro in a browser page: fetches its thirteen files from the page's data/
// folder, plays in real time on the page's clock and ends after the first key; then
// the page may ask for it again.
#include <emscripten.h>

#include <memory>
#include <sstream>

#include "host/common/dos_keys.h"
#include "host/common/presentation.h"
#include "host/web/web_host.h"
#include "machine/machine.h"
#include "machine/render.h"
#include "system/intro/run_intro.h"

namespace {

constexpr const char* DATA_DIRECTORY = "/data";

machine::Machine* playing = nullptr;
const host::WebHost* playing_host = nullptr;
int plays = 0;
machine::Frame frame;
// The moment of the machine's clock whose screen `frame` holds.
double frame_seconds = 0;
// What the last presented frame showed, so that unchanged screens are not sent again.
struct Shown {
    int play = 0;
    machine::VgaVersion version;
    friend bool operator==(const Shown&, const Shown&) = default;
} shown;

Shown showing() {
    return {plays, playing->vga().version()};
}

bool screen_changed() {
    return playing != nullptr && showing() != shown;
}

}  // namespace

extern "C" {

// The screen as 320 x 200 RGBA bytes when it changed since the last call, else null.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_frame() {
    if (!screen_changed()) return nullptr;
    shown = showing();
    machine::render_screen(playing->vga(), frame);
    frame_seconds = machine::cycles_to_seconds(playing_host->waiting_since());
    return reinterpret_cast<const uint8_t*>(frame.data());
}

// The moment of the machine's clock, in seconds, whose screen web_frame last gave.
EMSCRIPTEN_KEEPALIVE double web_frame_seconds() {
    return frame_seconds;
}

// A key named as KeyboardEvent.key names it, into the type-ahead buffer.
EMSCRIPTEN_KEEPALIVE void web_key(const char* name) {
    if (playing == nullptr) return;
    if (auto key = host::dos_key_for_web_name(name)) host::press(playing->keyboard(), *key);
}

// The machine's clock, in seconds since the presentation started.
EMSCRIPTEN_KEEPALIVE double web_seconds() {
    return playing == nullptr ? 0.0 : machine::cycles_to_seconds(playing->now());
}

EMSCRIPTEN_KEEPALIVE int web_tick_count() {
    return playing == nullptr ? 0 : playing->pit().count(playing->now());
}

}  // extern "C"

int main() {
    host::report_state("loading");
    host::fetch_data_files(DATA_DIRECTORY);
    for (;;) {
        auto machine = machine::Machine::real_time_machine();
        machine->set_data_directory(DATA_DIRECTORY);
        host::WebHost web_host(screen_changed);
        machine->set_host(&web_host);
        machine::BoundMachine bound(*machine);
        playing = machine.get();
        playing_host = &web_host;
        ++plays;
        host::report_state("playing");
        if (run_intro() != 0) {
            std::ostringstream faults;
            host::print_load_faults(faults, "data");
            host::report_state("failed", faults.str().c_str());
            playing = nullptr;
            playing_host = nullptr;
            return 1;
        }
        host::report_state("over");
        host::await_replay();
        playing = nullptr;
        playing_host = nullptr;
    }
}
