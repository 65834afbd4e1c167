/*
 * Shows the machine in a terminal and feeds it the keys typed there. The machine calls idle to let
 * time pass and await_key to wait for a key; both loop over drawing the picture when one is due,
 * updating the status line and sleeping in wait. There signals are handled and input bytes become
 * keys, queued in typed_ and then either carried out as controls or pressed on the machine's
 * keyboard. Both loops call start first, because wait needs the signal pipe and present needs the
 * canvas. Ending the program is an exception thrown out of these loops.
 */
#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "host/common/player_wait.h"
#include "host/common/program_end.h"
#include "host/formats/ending_signals.h"
#include "machine/shown_text.h"

namespace host {

namespace {

constexpr auto FRAME_INTERVAL = std::chrono::nanoseconds(1'000'000'000 / 60);
// How long an ESC waits for the rest of a sequence before it counts as the Escape key.
constexpr auto ESCAPE_WAIT = std::chrono::milliseconds(50);

// When the terminal gives no size, `reported` stays empty and the environment's values decide.
CellSize terminal_size(int fd) {
    winsize size{};
    std::optional<CellSize> reported;
    if (ioctl(fd, TIOCGWINSZ, &size) == 0) reported = CellSize{size.ws_col, size.ws_row};
    return terminal_cells(reported, std::getenv("COLUMNS"), std::getenv("LINES"));
}

}  // namespace

TerminalHost::TerminalHost(int input_fd, int output_fd, ColourDepth depth, PlayerShow show)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      mode_(input_fd, output_fd),
      encoder_(depth),
      show_(show) {}

TerminalHost::~TerminalHost() {
    mode_.give_back();
}

void TerminalHost::start() {
    // The signal pipe doubles as the mark of having started, so idle and await_key can call this
    // each time.
    if (signals_) return;
    std::vector<int> watched(ENDING_SIGNALS.begin(), ENDING_SIGNALS.end());
    watched.insert(watched.end(), {SIGWINCH, SIGTSTP, SIGCONT});
    // Watched before the terminal is taken over, so that a signal coming in between is left for
    // wait to handle.
    signals_ = std::make_unique<SignalPipe>(watched);
    mode_.take_over();
    fit_to_terminal();
}

// Runs at the start, after a resize and after a resume. Even at an unchanged size the terminal may
// hold something else by then, so the encoder, the status line and the picture all start afresh;
// only the canvas is kept when its size still fits.
void TerminalHost::fit_to_terminal() {
    CellSize size = terminal_size(output_fd_);
    terminal_rows_ = size.rows;
    const int rows = picture_rows(size.rows);
    if (!canvas_ || canvas_->columns() != size.columns || canvas_->rows() != rows)
        canvas_ = std::make_unique<CellCanvas>(size.columns, rows);
    encoder_.forget();
    status_shown_.reset();
    redraw_ = true;
}

bool TerminalHost::frame_waiting(const machine::Machine& machine) const {
    // A new play calls for a frame by itself, as its screen could stand at the same version as the
    // one shown before.
    if (player_ != nullptr && player_->plays() != shown_plays_) return true;
    const machine::Vga& vga = machine.vga();
    return redraw_ || vga.version() != shown_;
}

TerminalHost::TimePoint TerminalHost::next_frame_time() const {
    // Before the first frame this is the clock's zero, already past, so that frame is due at once.
    return last_frame_ ? *last_frame_ + FRAME_INTERVAL : TimePoint{};
}

void TerminalHost::present(machine::Machine& machine) {
    const machine::Vga& vga = machine.vga();
    shown_ = vga.version();
    if (player_ != nullptr) shown_plays_ = player_->plays();
    redraw_ = false;
    // Taken before the drawing, so the time spent rendering and writing counts towards the
    // interval instead of adding to it.
    last_frame_ = std::chrono::steady_clock::now();
    machine::render_screen(vga, frame_);
    canvas_->draw(frame_, machine::rgb_of_rgba(machine::border_colour(vga)));
    write_out(encoder_.encode(*canvas_));
}

// Returns only when all the bytes are out or the terminal is gone, since an update cut off midway
// could leave half an escape sequence.
void TerminalHost::write_out(std::string_view bytes) {
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t wrote = write(output_fd_, next, left);
        if (wrote < 0 && errno == EINTR) continue;
        // A non-blocking terminal that is full is waited for without a time limit.
        if (wrote < 0 && errno == EAGAIN) {
            pollfd fd{output_fd_, POLLOUT, 0};
            poll(&fd, 1, -1);
            continue;
        }
        // The terminal has gone; its hang-up signal ends the program.
        if (wrote <= 0) return;
        next += wrote;
        left -= static_cast<size_t>(wrote);
    }
}

void TerminalHost::handle_signal(int signal_number) {
    switch (signal_number) {
        case SIGWINCH:
            fit_to_terminal();
            return;
        case SIGTSTP:
            suspend();
            return;
        case SIGCONT:
            mode_.take_over();
            fit_to_terminal();
            // Undoes only the pause that suspend made: a player already paused before the stop
            // stays paused, and one no longer paused is not toggled back into a pause.
            if (resume_on_continue_ && player_ != nullptr && player_->paused())
                player_->apply(PlayerControl::TogglePause);
            resume_on_continue_ = false;
            return;
        default:
            throw ProgramEnded{status_for_signal(signal_number)};
    }
}

void TerminalHost::suspend() {
    // The player's clock stands still while the process is stopped, so that it goes
    // on from the same moment.
    if (player_ != nullptr && !player_->paused()) {
        player_->apply(PlayerControl::TogglePause);
        resume_on_continue_ = true;
    }
    // Given back before the stop, as a stopped process can do nothing more for the shell that
    // takes over.
    mode_.give_back();
    // SIGSTOP cannot be caught, so it does stop the process; SIGTSTP is watched and would only
    // come back to handle_signal.
    raise(SIGSTOP);
    // The SIGCONT that continued the process takes the terminal again.
}

void TerminalHost::key_typed(machine::Machine& machine, DosKey key) {
    // Raw, the terminal sends Ctrl+C, Ctrl+Q and Ctrl+Z as bytes instead of signals.
    const std::optional<KeyAction> action =
        key_action(key_press_of(key), KeyHost::Terminal, player_ != nullptr);
    if (!action) {
        press(machine.keyboard(), key);
        return;
    }
    const size_t columns = canvas_ ? static_cast<size_t>(std::max(canvas_->columns(), 0)) : 0;
    // How many pages the help takes depends on the width, so the overlay is told before it takes
    // an action that may turn the page.
    overlay_.set_help_pages(static_cast<int>(control_pages(KeyHost::Terminal, columns).size()));
    const bool carried_out = overlay_.take(*action, false, std::chrono::steady_clock::now());
    // The status line holds the list or the display, not both: another control closes the
    // list, so that what it did shows.
    if (*action != KeyAction::Help) overlay_.close_help();
    if (!carried_out) return;
    if (*action == KeyAction::Interrupt) throw ProgramEnded{status_for_signal(SIGINT)};
    if (*action == KeyAction::Quit) throw ProgramEnded{0};
    if (*action == KeyAction::Suspend) {
        suspend();
        return;
    }
    // player_ is used unchecked: key_action was told whether there is a player and must yield
    // player controls only when there is one.
    if (auto control = player_control(*action)) player_->apply(*control);
}

// Gathers characters until a newline, which hands the whole line to notice; text without one stays
// in line_.
int TerminalHost::LineSink::overflow(int c) {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
        host_.notice(line_);
        line_.clear();
    } else {
        line_ += static_cast<char>(c);
    }
    return c;
}

void TerminalHost::notice(const std::string& said) {
    // Said of files and directories whose names may hold anything.
    const std::string line = machine::without_controls(said);
    // Without a player or its display the status line could not show the message, so it goes to
    // standard error.
    if (player_ == nullptr || !overlay_.osd()) {
        std::cerr << line << "\n";
        return;
    }
    overlay_.message(line, std::chrono::steady_clock::now());
}

std::string TerminalHost::status_text(const machine::Machine& machine, TimePoint now) const {
    const int columns = canvas_ ? canvas_->columns() : 0;
    // Blanks over the full width, a byte for each column, so that the new text wipes out all of
    // the old; put cuts off what runs past the right edge.
    std::string line(static_cast<size_t>(std::max(columns, 0)), ' ');
    auto put = [&](std::string_view text, size_t at) {
        for (size_t i = 0; i < text.size() && at + i < line.size(); ++i) line[at + i] = text[i];
    };
    const PlayerOverlay::Visible shown = overlay_.visible(now);
    if (shown.help) {
        const std::vector<std::string> pages = control_pages(KeyHost::Terminal, line.size());
        // A terminal made wider may need fewer pages than the page number was chosen for; the last
        // page then shows.
        put(pages[std::min(static_cast<size_t>(overlay_.help_page()), pages.size() - 1)], 0);
        return line;
    }
    // The display on the left, the hint on the right, the subtitle centred between them.
    std::string display;
    if (shown.display) {
        display = position_text(machine.now(), player_->length(), player_->paused());
        if (!shown.message.empty()) display += "  " + std::string(shown.message);
    }
    const bool hint = shown.hint;
    put(display, 0);
    if (hint) put(KEY_HINT, line.size() > KEY_HINT.size() ? line.size() - KEY_HINT.size() : 0);
    if (shown.subtitles) {
        std::string_view caption = player_->captions().english();
        size_t left = display.empty() ? 0 : display.size() + 2;
        size_t right = line.size() - (hint ? std::min(line.size(), KEY_HINT.size() + 2) : 0);
        size_t room = right > left ? right - left : 0;
        // Cutting the caption to the room first keeps right - caption.size() from wrapping below
        // zero.
        caption = caption.substr(0, room);
        // Centred on the whole line, then pushed clear of its neighbours. With 80 columns, no hint
        // and a display of 20, left is 22: a caption of 30 goes at its centre, 25, while one of 50
        // would start at 15 and moves to 22.
        size_t at =
            std::max(left, std::min((line.size() - caption.size()) / 2, right - caption.size()));
        put(caption, at);
    }
    return line;
}

void TerminalHost::update_status(const machine::Machine& machine) {
    if (player_ == nullptr || !canvas_) return;
    std::string text = status_text(machine, std::chrono::steady_clock::now());
    // The loops come here on each pass, so unchanged text is not sent again.
    if (status_shown_ == text) return;
    std::string out = "\x1b[" + std::to_string(terminal_rows_) + ";1H\x1b[0m";
    out += text;
    write_out(out);
    // The encoder would otherwise go on from the cursor and colours it left, which this line has
    // just changed.
    encoder_.cursor_lost();
    status_shown_ = std::move(text);
}

std::optional<TerminalHost::TimePoint> TerminalHost::status_due(TimePoint now) const {
    if (player_ == nullptr) return std::nullopt;
    return overlay_.next_change(now, false);
}

void TerminalHost::read_input(machine::Machine& machine) {
    uint8_t bytes[256];
    ssize_t got = read(input_fd_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) {
        // End of input, or an error that will not pass. The descriptor is left out of later polls,
        // where it would keep reporting itself ready, and the keyboard is told, so that await_key
        // stops waiting.
        input_open_ = false;
        machine.keyboard().end_input();
        return;
    }
    std::vector<DosKey> keys;
    keys_.feed(std::span<const uint8_t>(bytes, static_cast<size_t>(got)), keys);
    escape_deadline_.reset();
    // Each read starts the wait anew, so a sequence arriving in pieces has 50 ms from its latest
    // piece.
    if (keys_.pending()) escape_deadline_ = std::chrono::steady_clock::now() + ESCAPE_WAIT;
    typed_.insert(typed_.end(), keys.begin(), keys.end());
    take_typed(machine);
}

void TerminalHost::take_typed(machine::Machine& machine) {
    // Each key leaves the queue before it acts: a seek unwinds from here, and the keys
    // typed after it act after it.
    while (!typed_.empty()) {
        DosKey key = typed_.front();
        typed_.pop_front();
        key_typed(machine, key);
    }
}

void TerminalHost::wait(machine::Machine& machine, std::optional<TimePoint> until) {
    // Keys left in the queue when a seek unwound act first, before any sleep.
    take_typed(machine);
    if (escape_deadline_ && (!until || *escape_deadline_ < *until)) until = escape_deadline_;
    pollfd fds[2] = {{signals_->read_fd(), POLLIN, 0}, {input_fd_, POLLIN, 0}};
    // A full buffer would drop what comes: endless input is then read once a wait.
    const bool input_wanted = input_open_ && !(machine.keyboard().full() && until);
    // Input comes second in fds, so a count of 1 leaves it out. With no time limit it is polled
    // even when the keyboard is full, as otherwise only a signal could end the wait.
    nfds_t count = input_wanted ? 2 : 1;
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (until) {
        // A moment already past becomes a timeout of zero, which looks at the descriptors without
        // sleeping; 1.5 s left becomes 1 s and 500000000 ns. A null timeout sleeps until something
        // comes.
        auto left =
            std::max(std::chrono::nanoseconds(0), *until - std::chrono::steady_clock::now());
        timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
        timeout_pointer = &timeout;
    }
    int ready = ppoll(fds, count, timeout_pointer, nullptr);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        while (auto signal_number = signals_->take()) handle_signal(*signal_number);
    }
    // A hang-up is read as well, since the read is what finds the end of the input.
    if (ready > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        read_input(machine);
    // Checked after the input, so that the rest of a sequence arriving just in time still joins
    // its ESC; past the deadline, what is pending is flushed as keys.
    if (escape_deadline_ && std::chrono::steady_clock::now() >= *escape_deadline_) {
        escape_deadline_.reset();
        std::vector<DosKey> keys;
        keys_.flush(keys);
        typed_.insert(typed_.end(), keys.begin(), keys.end());
        take_typed(machine);
    }
}

void TerminalHost::idle(machine::Machine& machine, machine::Cycles deadline) {
    start();
    machine::PlayerClock* clock = player_ != nullptr ? player_->clock() : nullptr;
    const auto hold_for = player_ != nullptr ? player_->hold_for() : std::nullopt;
    // Time passes again, so the overlay no longer counts as waiting for a key.
    overlay_.set_awaiting(std::nullopt);
    for (;;) {
        const WaitStep step = next_wait_step(machine, clock, deadline, hold_for);
        // On the way to a moment sought, only that moment's screen is shown.
        if (step.next == WaitNext::Jump) break;
        bool waiting = frame_waiting(machine);
        if (waiting && std::chrono::steady_clock::now() >= next_frame_time()) {
            present(machine);
            waiting = false;
        }
        update_status(machine);
        auto now = std::chrono::steady_clock::now();
        if (step.next == WaitNext::Over) {
            // With no time left to sleep, signals and keys still get one look, or a machine that
            // is running late would never take them.
            wait(machine, now);
            break;
        }
        // Paused, the time stands still until a key comes (or the hold is over).
        std::optional<TimePoint> until;
        if (step.left) until = now + *step.left;
        // The sleep ends at the earliest of the step's end, the next frame and the next change of
        // the status line; with none of them, only input, a signal or a pending ESC ends it.
        if (waiting) until = until ? std::min(*until, next_frame_time()) : next_frame_time();
        if (auto due = status_due(now)) until = until ? std::min(*until, *due) : *due;
        wait(machine, until);
        // A key or a signal can end the wait early, so the hold is over only when its time has
        // really passed.
        if (step.next == WaitNext::Hold && step.left &&
            std::chrono::steady_clock::now() >= now + *step.left)
            break;
    }
    // However the loop was left, the machine's clock stands at the deadline afterwards; only an
    // exception skips this.
    machine.clock().idle_until(deadline);
}

// Waits without moving the machine's clock on, until the keyboard has a character or its input has
// ended.
void TerminalHost::await_key(machine::Machine& machine) {
    start();
    overlay_.awaiting_from(std::chrono::steady_clock::now());
    for (;;) {
        // The screen as it is now goes out first, when its frame is due.
        if (frame_waiting(machine)) {
            if (std::chrono::steady_clock::now() < next_frame_time()) {
                wait(machine, next_frame_time());
                continue;
            }
            present(machine);
        }
        update_status(machine);
        // Reached only once the current screen is out, so a key typed ahead does not keep that
        // screen from being shown.
        if (machine.keyboard().has_character() || machine.keyboard().input_ended()) return;
        wait(machine, status_due(std::chrono::steady_clock::now()));
    }
}

}  // namespace host
