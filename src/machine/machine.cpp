/*
 * Joins the timer, display, keyboard and clock into one machine and turns the program's busy waits
 * into idling. Port writes go to the timer or the adapter, while tick reads and colour changes
 * reach the host through `idle_until`, and key reads through `await_key`. `bound_machine` needs a
 * live `BoundMachine`, which puts the previous binding back when it ends.
 */
#include "machine/machine.h"

#include "machine/shown_text.h"

#include <cassert>
#include <numeric>

namespace machine {

namespace {
Machine* bound = nullptr;
}

void Host::idle(Machine& machine, Cycles deadline) {
    machine.clock().idle_until(deadline);
}

void Host::await_key(Machine& machine) {
    machine.keyboard().end_input();
}

Machine::Machine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {}

void Machine::restart(std::unique_ptr<Clock> clock) {
    vga_ = Vga();
    pit_ = Pit();
    // An ended input has to outlive the old keyboard, or `read_key` would wait on the host again.
    bool ended = keyboard_.input_ended();
    keyboard_ = Keyboard();
    if (ended) keyboard_.end_input();
    clock_ = std::move(clock);
    last_tick_read_.reset();
    unchanged_tick_reads_ = 0;
    interrupts_enabled_ = true;
}

std::unique_ptr<Machine> Machine::virtual_machine() {
    return std::make_unique<Machine>(std::make_unique<VirtualClock>());
}

std::unique_ptr<Machine> Machine::real_time_machine() {
    return std::make_unique<Machine>(std::make_unique<RealClock>());
}

void Machine::set_data_directories(std::vector<std::filesystem::path> directories) {
    // The list is never left empty, as `data_directory_of` falls back on its last entry.
    if (directories.empty()) directories.emplace_back(".");
    data_directories_ = std::move(directories);
}

const std::filesystem::path& Machine::data_directory_of(std::string_view name) const {
    if (held_) {
        if (auto held = held_->find(name); held != held_->end()) return held->second.directory;
    }
    for (const std::filesystem::path& directory : data_directories_) {
        std::error_code error;
        // With an error code passed, a directory that cannot be examined counts as lacking the
        // file instead of throwing.
        if (std::filesystem::exists(directory / name, error)) return directory;
    }
    return data_directories_.back();
}

std::string shown_data_path(const std::filesystem::path& directory, std::string_view name) {
    if (directory.empty() || directory == ".") return std::string(name);
    return without_controls((directory / name).string());
}

std::string Machine::data_file_path(std::string_view name) const {
    return shown_data_path(data_directory_of(name), name);
}

void Machine::idle_until(Cycles deadline) {
    if (deadline <= now()) return;
    host_->idle(*this, deadline);
}

Cycles Machine::next_retrace(Cycles now) const {
    // Retrace n falls at n * VGA_DOTS_PER_FRAME / VGA_DOT_HZ seconds, that is n * frame
    // / dot cycles in lowest terms; the smallest n whose moment lies after `now`,
    // rounded up to a whole cycle.
    constexpr int64_t common = std::gcd(VGA_DOTS_PER_FRAME * PIT_HZ, VGA_DOT_HZ);
    constexpr int64_t frame = VGA_DOTS_PER_FRAME * PIT_HZ / common;
    constexpr int64_t dot = VGA_DOT_HZ / common;
    // The added 1 makes the result strictly later than `now`: with frame / dot about 17024.47,
    // 17024 gives retrace 1 at 17025, and 17025 gives retrace 2 at 34049.
    const int64_t n = scale_floor<dot, frame>(now) + 1;
    return scale_ceil<frame, dot>(n);
}

void Machine::port_write(uint16_t port, uint8_t value) {
    if (port == PIT_CONTROL_PORT || port == PIT_CHANNEL0_PORT) {
        pit_.port_write(port, value, now());
    } else {
        vga_.port_write(port, value);
    }
}

uint16_t Machine::read_tick_count() {
    // One reading of the clock: a tick that falls between two would be waited past.
    const Cycles at = now();
    uint16_t count = pit_.count(at);
    // For reads of 7, 7, 7 the tally goes 0, 1, 2 and the third read idles; it still returns 7,
    // and a read after the tick finds a new count and starts again at 0.
    unchanged_tick_reads_ = last_tick_read_ == count ? unchanged_tick_reads_ + 1 : 0;
    last_tick_read_ = count;
    if (unchanged_tick_reads_ >= 2) idle_until(pit_.next_tick(at));
    return count;
}

uint8_t Machine::read_key() {
    for (;;) {
        if (auto character = keyboard_.take_character()) return *character;
        // Checked after the buffer, so keys typed before the input ended are still delivered.
        if (keyboard_.input_ended()) return 0;
        host_->await_key(*this);
    }
}

void Machine::set_colour_register_at_retrace(uint16_t index, uint8_t red, uint8_t green,
                                             uint8_t blue) {
    idle_until(next_retrace(now()));
    vga_.set_colour_register(index, red, green, blue);
}

BoundMachine::BoundMachine(Machine& machine) : previous_(bound) {
    bound = &machine;
}

BoundMachine::~BoundMachine() {
    // Bindings nest, so they must end in the reverse of the order they began.
    bound = previous_;
}

Machine& bound_machine() {
    assert(bound != nullptr && "no machine is bound to the platform operations");
    return *bound;
}

}  // namespace machine
