// The in-memory PC: a VGA adapter, timer channel 0 with the BIOS tick count, the
// keyboard's type-ahead buffer, a clock, and data directories that stand for DOS's
// current directory: each file is read from the first of them that has it, so a mod
// can hold only the files it changes and sit over the defaults. The platform operations of
// platform.h act on the machine bound with `BoundMachine`.
//
// Time passes only through `idle_until`, which hands the wait to the host: a host
// that presents the machine draws and collects keys there while the clock runs. Two
// operations idle on their own:
// - a tick-count read that returns the same count as the two reads before it lets
//   the clock run to the next tick, so the program's busy waits cost no processor
//   time and, on the virtual clock, every wait lasts exactly its ticks (a wait that
//   starts with one read of an unchanged count, and a wait of 0 ticks, cost none);
// - setting one colour register takes effect at the next vertical retrace of the
//   70.086 Hz display, as a BIOS that waits for retrace does, so each step of a fade
//   is seen for one refresh.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/clock.h"
#include "machine/held_files.h"
#include "machine/keyboard.h"
#include "machine/pit.h"
#include "machine/vga.h"

namespace machine {

class Machine;

// Dot clock over the pixels per frame (800 x 449) in mode 0Dh.
inline constexpr int64_t VGA_DOT_HZ = 25'175'000;
inline constexpr int64_t VGA_DOTS_PER_FRAME = 800 * 449;

// How a presenter takes part in the machine's time.
class Host {
  public:
    virtual ~Host() = default;
    // The machine's state stays as it is until `deadline`; the host must let the
    // clock run there (and may present the screen and collect keys meanwhile).
    virtual void idle(Machine& machine, Cycles deadline);
    // The program waits for a key and none is buffered: block until a key may have
    // arrived or the input has ended. The default ends the input.
    virtual void await_key(Machine& machine);
};

// `name` in `directory` as a user should see it: bare in the current directory
// ("opfont.fnt" in ".").
std::string shown_data_path(const std::filesystem::path& directory, std::string_view name);

class Machine {
  public:
    explicit Machine(std::unique_ptr<Clock> clock);
    static std::unique_ptr<Machine> virtual_machine();
    static std::unique_ptr<Machine> real_time_machine();

    Vga& vga() { return vga_; }
    const Vga& vga() const { return vga_; }
    Pit& pit() { return pit_; }
    Keyboard& keyboard() { return keyboard_; }
    Clock& clock() { return *clock_; }
    Cycles now() const { return clock_->now(); }

    void set_host(Host* host) { host_ = host; }
    Host* host() const { return host_; }
    // A machine as just switched on, on `clock`, for playing again from the start: the
    // adapter, the timer and the type-ahead buffer are reset (an ended input stays
    // ended); the host and the directory stay.
    void restart(std::unique_ptr<Clock> clock);
    void set_data_directory(std::filesystem::path directory) {
        set_data_directories({std::move(directory)});
    }
    // Searched in order; none given means the current directory.
    void set_data_directories(std::vector<std::filesystem::path> directories);
    const std::vector<std::filesystem::path>& data_directories() const { return data_directories_; }
    // The directory the data file `name` is read from: the first that has it, else
    // the last (where a missing file is then reported).
    const std::filesystem::path& data_directory_of(std::string_view name) const;
    // `name` in that directory, as a user should see it.
    std::string data_file_path(std::string_view name) const;
    // Every data file opened from now on is read from `files` (those it lacks from the
    // directories), and comes from the directory it was read from then.
    void hold_files(std::shared_ptr<const HeldFiles> files) { held_ = std::move(files); }
    const HeldFiles* held_files() const { return held_.get(); }
    // Every data file opened from now on is read from the directories and kept in
    // `into` as it is read; nothing stops it.
    void record_files(HeldFiles* into) { recording_ = into; }
    HeldFiles* recording() const { return recording_; }

    void idle_until(Cycles deadline);
    // The first vertical retrace after `now`.
    Cycles next_retrace(Cycles now) const;

    // What the platform operations do.
    void port_write(uint16_t port, uint8_t value);
    void set_interrupts(bool enabled) { interrupts_enabled_ = enabled; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    uint16_t read_tick_count();
    uint8_t read_key();
    void set_colour_register_at_retrace(uint16_t index, uint8_t red, uint8_t green, uint8_t blue);

  private:
    Vga vga_;
    Pit pit_;
    Keyboard keyboard_;
    std::unique_ptr<Clock> clock_;
    Host default_host_;
    Host* host_ = &default_host_;
    std::vector<std::filesystem::path> data_directories_{"."};
    std::shared_ptr<const HeldFiles> held_;
    HeldFiles* recording_ = nullptr;
    std::optional<uint16_t> last_tick_read_;
    int unchanged_tick_reads_ = 0;
    bool interrupts_enabled_ = true;
};

// Binds a machine to the platform operations for the lifetime of the object.
class BoundMachine {
  public:
    explicit BoundMachine(Machine& machine);
    ~BoundMachine();
    BoundMachine(const BoundMachine&) = delete;
    BoundMachine& operator=(const BoundMachine&) = delete;

  private:
    Machine* previous_;
};

Machine& bound_machine();

}  // namespace machine
