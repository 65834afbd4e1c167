// Plays the machine inside a browser page. The program runs as one straight call
// that the page suspends and resumes (Asyncify): every wait of the machine hands the
// browser its event loop until the wait is over, so the page keeps drawing frames
// and taking keys while the program busy-waits on the tick count.
//
// Each play is a fresh instance of the module: the page starts one with the data
// files in hand (web_files.h) and the moment to start at, and to restart, seek
// or play other files it drops the instance (whose waits then never end) and starts
// another. So nothing in the program has to unwind or be reset: a seek is the
// players' one, a play from the start on the virtual clock up to the moment.
//
// The page (player.js) presents the screen through `web_frame` once the program
// sleeps and delivers keys through `web_key`; this side sleeps, asks to be presented
// when the screen changed and reports the presentation's state, captions and cards.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/common/subtitles.h"
#include "machine/machine.h"
#include "machine/player_clock.h"
#include "system/display/step_hook.h"

namespace host {

class PageWords;

// It also watches the program's steps, for the page's words and for its tick waits:
// a wait of n ticks changes nothing but the tick count, which the program reads again
// and again, so the host sleeps through it in one go, to the moment the count reaches
// its end, instead of waking the page at every tick.
class WebHost final : public machine::Host, public StepWatcher {
  public:
    // `screen_changed` tells whether the screen differs from the one last presented;
    // when it does, each wait asks the page to present it. A page whose screen
    // stands still draws nothing at all.
    WebHost(machine::PlayerClock& clock, PageWords& words, std::function<bool()> screen_changed)
        : clock_(clock), words_(words), screen_changed_(std::move(screen_changed)) {}
    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    void step_begin(const Step& step) override;
    void step_end() override;
    void ticks_wait_begins(uint16_t start, uint16_t ticks) override;
    void ticks_waited(uint16_t ticks) override;
    void await_key(machine::Machine& machine) override;
    // The machine's clock when the program last began to wait. The page only runs
    // while the program waits, so every screen it sees is the program's screen of
    // that moment, however late the page's frame came.
    machine::Cycles waiting_since() const { return waiting_since_; }
    // Paused, the clock stands still and waits last until the page resumes.
    void set_paused(bool paused);

  private:
    struct TickWait {
        uint16_t start;
        uint16_t ticks;
    };
    // When the tick wait under way ends, or `deadline` when none is or it ends sooner.
    machine::Cycles wait_end(machine::Machine& machine, machine::Cycles deadline) const;

    machine::PlayerClock& clock_;
    PageWords& words_;
    std::function<bool()> screen_changed_;
    machine::Cycles waiting_since_ = 0;
    std::optional<TickWait> tick_wait_;
};

// Tells the page, once playing, which caption is on the screen (its English meaning)
// and the text of each card as it comes, for the subtitles and for screen readers.
// A card that came while the clock caught up with a seek's moment and is still on the
// screen there is told then, so a play started inside a card tells it too.
class PageWords final : public StepWatcher {
  public:
    PageWords(const machine::Machine& machine, const machine::PlayerClock& clock)
        : clock_(clock), captions_(machine) {}
    void step_begin(const Step& step) override;
    // Only whole steps end here: a card's ends as it leaves the screen.
    void step_end() override { card_.reset(); }
    void ticks_waited(uint16_t) override {}
    // Sends the card and the caption shown now when the page does not have them.
    void send_shown();

  private:
    const machine::PlayerClock& clock_;
    CaptionWatcher captions_;
    std::optional<std::optional<int>> sent_;
    // The text of the card on the screen, until it is sent.
    std::optional<std::string> card_;
};

// Tells the page what the presentation is doing: "loading", "playing",
// "awaiting key", "over" or "failed" (with the faults, one per line, in `detail`).
void report_state(const char* state, const char* detail = "");

// Tells the page how long the presentation is, from its start to its final wait.
void report_length(double seconds);

// How the page wants this play: how to name the folder of its data files in messages
// ("data" for the site's own files, "." for the user's), the moment of the presentation
// to start at and whether to start paused. The files themselves are the page's
// (web_files.h).
struct PlayRequest {
    std::string label;
    double start_seconds = 0;
    bool paused = false;
    // Whether to tell the page the presentation's length before it starts.
    bool need_length = false;
    // Not to play but to record the whole run for the inspector (web_inspect.h).
    bool inspect = false;
};
PlayRequest play_request();

}  // namespace host
