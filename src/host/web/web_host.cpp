#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "host/common/player_wait.h"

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
        // A port with a listener is held by the browser until it is closed, and with
        // it everything its listener reaches: the whole instance. Dropping the
        // instance closes it (introDrop), so nothing of the instance stays reachable.
        const channel = new MessageChannel();
        const waiting = [];
        channel.port1.onmessage = () => waiting.shift()();
        Module.introNextTurn = () => new Promise(resolve => {
            waiting.push(resolve);
            channel.port2.postMessage(0);
        });
        // A sleep through a long wait holds the instance from its timer, which
        // dropping it cancels too.
        Module.introDrop = () => {
            clearTimeout(Module.introSleep);
            channel.port1.onmessage = null;
            channel.port1.close();
            channel.port2.close();
        };
    }
    if (ms < 1) {
        await Module.introNextTurn();
        return;
    }
    if (ms < 5) await Module.introNextTurn();
    await new Promise(resolve => { Module.introSleep = setTimeout(resolve, Math.ceil(ms)); });
});

EM_ASYNC_JS(void, wait_for_key_event, (), {
    await new Promise(resolve => { Module.introKeyArrived = resolve; });
    Module.introKeyArrived = null;
});

EM_ASYNC_JS(void, wait_for_resume, (), {
    await new Promise(resolve => { Module.introResumed = resolve; });
    Module.introResumed = null;
});

EM_JS(void, wake_resumed, (), {
    if (Module.introResumed) Module.introResumed();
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

EM_JS(void, send_words, (const char* kind, const char* text), {
    if (Module.onIntroWords) Module.onIntroWords(UTF8ToString(kind), UTF8ToString(text));
});

EM_JS(void, send_state, (const char* state, const char* detail), {
    if (Module.onIntroState) Module.onIntroState(UTF8ToString(state), UTF8ToString(detail));
});
// clang-format on

std::string take_text(char* text) {
    std::string value(text);
    free(text);
    return value;
}

// A card's glyph string as text: its glyphs are ASCII but for the title's emblem,
// which has no words; its lines end in 0x0A, the string in 0xFF.
std::string card_words(const uint8_t* text) {
    std::string words;
    for (const uint8_t* at = text; *at != 0xFF; ++at) {
        if (*at == 0x0A) {
            words += '\n';
        } else if (*at >= 0x20 && *at < 0x7F) {
            words += static_cast<char>(*at);
        }
    }
    return words;
}

}  // namespace

namespace host {

void WebHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    deadline = wait_end(machine, deadline);
    // Up to the moment the play starts at, the time jumps and nothing is shown.
    WaitStep step = next_wait_step(machine, &clock_, deadline);
    if (step.next == WaitNext::Jump) return;
    words_.send_shown();
    waiting_since_ = machine.now();
    if (screen_changed_()) request_frame();
    for (;; step = next_wait_step(machine, &clock_, deadline)) {
        if (step.next == WaitNext::Over) return;
        if (step.next == WaitNext::Hold) {
            wait_for_resume();
        } else {
            yield_to_browser(std::chrono::duration<double, std::milli>(*step.left).count());
        }
    }
}

void WebHost::await_key(machine::Machine& machine) {
    waiting_since_ = machine.now();
    report_state("awaiting key");
    wait_for_key_event();
}

machine::Cycles WebHost::wait_end(machine::Machine& machine, machine::Cycles deadline) const {
    if (!tick_wait_) return deadline;
    const machine::Pit& pit = machine.pit();
    const machine::Cycles now = machine.now();
    if (static_cast<uint16_t>(pit.count(now) - tick_wait_->start) >= tick_wait_->ticks) {
        return deadline;
    }
    const auto end = static_cast<uint16_t>(tick_wait_->start + tick_wait_->ticks);
    return std::max(deadline, pit.moment_of_count(end, now));
}

void WebHost::step_begin(const Step& step) {
    words_.step_begin(step);
}

void WebHost::step_end() {
    words_.step_end();
}

void WebHost::ticks_wait_begins(uint16_t start, uint16_t ticks) {
    tick_wait_ = TickWait{start, ticks};
}

void WebHost::ticks_waited(uint16_t) {
    tick_wait_.reset();
}

void WebHost::set_paused(bool paused) {
    if (paused) {
        clock_.pause();
    } else {
        clock_.resume();
        wake_resumed();
    }
}

void PageWords::step_begin(const Step& step) {
    captions_.step_begin(step);
    const auto* card = std::get_if<steps::ShowTextCard>(&step);
    if (card != nullptr && card->text.table != nullptr) {
        card_ = card_words(static_cast<const uint8_t*>(card->text.table));
    }
    if (!clock_.catching_up()) send_shown();
}

void PageWords::send_shown() {
    if (card_) {
        send_words("card", card_->c_str());
        card_.reset();
    }
    if (sent_ && *sent_ == captions_.showing()) return;
    sent_ = captions_.showing();
    send_words("caption", std::string(captions_.english()).c_str());
}

void report_state(const char* state, const char* detail) {
    send_state(state, detail);
}

void report_length(double seconds) {
    send_length(seconds);
}

PlayRequest play_request() {
    return {take_text(request_text("label")), request_number("startSeconds"),
            request_number("paused") != 0, request_number("needLength") != 0,
            request_number("inspect") != 0};
}

}  // namespace host
