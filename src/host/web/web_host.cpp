#include "host/web/web_host.h"

#include <emscripten.h>

#include <string>

#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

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

EM_ASYNC_JS(void, wait_for_replay, (), {
    await new Promise(resolve => { Module.introReplay = resolve; });
    Module.introReplay = null;
});

EM_ASYNC_JS(int, fetch_file, (const char* url, const char* path), {
    try {
        const response = await fetch(UTF8ToString(url), {cache: "no-cache"});
        if (!response.ok) return response.status;
        FS.writeFile(UTF8ToString(path), new Uint8Array(await response.arrayBuffer()));
        return 0;
    } catch (error) {
        return -1;
    }
});

EM_JS(void, make_directory, (const char* path), {
    const name = UTF8ToString(path);
    if (!FS.analyzePath(name).exists) FS.mkdir(name);
});

EM_JS(void, request_frame, (), {
    if (Module.onIntroFrameDue) Module.onIntroFrameDue();
});

EM_JS(void, send_state, (const char* state, const char* detail), {
    if (Module.onIntroState) Module.onIntroState(UTF8ToString(state), UTF8ToString(detail));
});
// clang-format on

}  // namespace

namespace host {

void WebHost::idle(machine::Machine& machine, machine::Cycles deadline) {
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

void report_state(const char* state, const char* detail) {
    send_state(state, detail);
}

void fetch_data_files(const char* directory) {
    make_directory(directory);
    auto fetch_one = [&](const char* name) {
        std::string url = std::string("data/") + name;
        std::string path = std::string(directory) + "/" + name;
        fetch_file(url.c_str(), path.c_str());
    };
    fetch_one(FONT_NAME);
    for (const char* name : picture_names) fetch_one(name);
}

void await_replay() {
    wait_for_replay();
}

}  // namespace host
