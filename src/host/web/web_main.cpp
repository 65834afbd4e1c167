// The intro in a browser page: plays the thirteen files the page put in its file
// system, in real time on the page's clock from the moment the page asked for, and
// ends after the first key. To play again the page starts another instance.
#include <emscripten.h>

#include <memory>
#include <string>

#include "host/common/dos_keys.h"
#include "host/common/player.h"
#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/formats/texts_file.h"
#include "host/web/web_files.h"
#include "host/web/web_host.h"
#include "host/web/web_inspect.h"
#include "machine/machine.h"
#include "machine/player_clock.h"
#include "machine/render.h"
#include "system/intro/run_intro.h"

namespace {

machine::Machine* playing = nullptr;
host::WebHost* playing_host = nullptr;
machine::Frame frame;
// The moment of the machine's clock whose screen `frame` holds.
double frame_seconds = 0;
// What the last presented frame showed, so that unchanged screens are not sent again.
struct Shown {
    machine::VgaVersion version;
    friend bool operator==(const Shown&, const Shown&) = default;
} last_shown;

Shown showing() {
    return {playing->vga().version()};
}

bool screen_changed() {
    return playing != nullptr && showing() != last_shown;
}

// Puts the data set's translation in place, when it holds one; false after telling
// the page its faults.
bool use_texts(const host::PlayRequest& request) {
    const auto bytes = host::page_file(host::TEXTS_FILE_NAME);
    if (!bytes) return true;
    auto translation = host::read_texts_bytes(
        *bytes, machine::shown_data_path(request.label, host::TEXTS_FILE_NAME));
    if (!translation) {
        host::report_state("failed", host::fault_lines(translation.fault()).c_str());
        return false;
    }
    host::use_translation(*translation);
    return true;
}

}  // namespace

extern "C" {

// The screen as 320 x 200 RGBA bytes when it changed since the last call, else null.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_frame() {
    if (!screen_changed()) return nullptr;
    last_shown = showing();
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

EMSCRIPTEN_KEEPALIVE void web_set_paused(int paused) {
    if (playing_host != nullptr) playing_host->set_paused(paused != 0);
}

}  // extern "C"

int main() {
    const host::PlayRequest request = host::play_request();
    if (!use_texts(request)) return 1;
    if (request.inspect) return host::run_inspect(request);
    if (request.need_length) {
        host::report_length(machine::cycles_to_seconds(host::presentation_length()));
    }
    // They live as long as the instance: the page still shows the screen after the end.
    auto clock = std::make_unique<machine::PlayerClock>(
        machine::seconds_to_cycles(request.start_seconds), request.paused);
    static machine::PlayerClock& player_clock = *clock;
    static machine::Machine machine(std::move(clock));
    static host::PageWords words(machine, player_clock);
    static host::WebHost web_host(player_clock, words, screen_changed);
    machine.hold_files(host::page_data_files(request.label));
    machine.set_host(&web_host);
    machine::BoundMachine bound(machine);
    host::WatchSteps watch(web_host);
    playing = &machine;
    playing_host = &web_host;
    host::report_state("playing");
    if (run_intro() != 0) {
        host::report_state("failed",
                           host::fault_lines(host::load_faults_in(request.label)).c_str());
        return 1;
    }
    host::report_state("over");
    return 0;
}
