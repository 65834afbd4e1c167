#include "host/web/web_host.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>


namespace {

// Sleeps `ms` milliseconds of the page's clock, letting the browser run meanwhile.
// A timer rounded up to the next whole millisecond wakes at most about a millisecond
// late, which no wait of the program notices: the tick count is reckoned from the
// clock, not from wake-ups. Less than a millisecond is spent in turns of the event
// loop through a message channel, which come back at once. A timer set from a
// timer's callback waits 4 ms at the least once such timers nest deeply; one set
// from a message does not, so a short sleep starts with one turn.
// JavaScript bodies: kept out of the C++ formatter's reach.
// clang-format off
EM_ASYNC_JS(void, yield_to_browser, (double ms), {
    // A dropped instance sleeps for good and is collected with its page objects.
    if (Module.introDropped) await new Promise(() => {});
    if (!Module.introNextTurn) {
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        Module.introNextTurn = () => new Promise(resolve => {
            waiting.push(resolve);
            channel.port2.postMessage(0);
        });
    }
    if (ms < 1) {
        await Module.introNextTurn();
        return;
    }
    if (ms < 5) await Module.introNextTurn();
    await new Promise(resolve => setTimeout(resolve, Math.ceil(ms)));
});

EM_ASYNC_JS(void, wait_for_key_event, (), {
    await new Promise(resolve => { Module.introKeyArrived = resolve; });
    Module.introKeyArrived = null;
});

EM_JS(char*, request_text, (const char* name), {
    return allocateUTF8(String(Module.introRequest[UTF8ToString(name)]));
});

EM_JS(double, request_number, (const char* name), {
    return Number(Module.introRequest[UTF8ToString(name)]) || 0;
});

EM_JS(void, request_frame, (), {
    if (Module.onIntroFrameDue) Module.onIntroFrameDue();
});

EM_JS(void, send_length, (double seconds), {
    if (Module.onIntroLength) Module.onIntroLength(seconds);
});

EM_JS(void, send_state, (const char* state, const char* detail), {
    if (Module.onIntroState) Module.onIntroState(UTF8ToString(state), UTF8ToString(detail));
});
// clang-format on

}  // namespace

namespace host {

void WebHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    // Replaying up to the moment the play starts at: no screen is shown before it.
    if (machine.clock().is_virtual()) {
        machine.clock().idle_until(deadline);
        if (machine.clock().is_virtual()) return;
    }
    waiting_since_ = machine.now();
    if (screen_changed_()) request_frame();
    for (;;) {
        machine::Cycles left = deadline - machine.now();
        if (left <= 0) return;
        yield_to_browser(machine::cycles_to_seconds(left) * 1000.0);
    }
}

void WebHost::await_key(machine::Machine& machine) {
    waiting_since_ = machine.now();
    report_state("awaiting key");
    wait_for_key_event();
}

void report_length(double seconds) {
    send_length(seconds);
}

void report_state(const char* state, const char* detail) {
    send_state(state, detail);
}

namespace {

std::string take_text(char* text) {
    std::string value(text);
    free(text);
    return value;
}

}  // namespace

PlayRequest play_request() {
    return {take_text(request_text("directory")), take_text(request_text("label")),
            request_number("startSeconds"), request_number("needLength") != 0};
}

}  // namespace host
