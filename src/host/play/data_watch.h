// play --watch: a host around the real one that looks at the data files (and the
// texts file) between slices of every wait. When they change and stay so for a look,
// it checks them without touching what is playing: data that loads restarts the
// presentation at the same moment (a seek), from the bytes checked, which the machine
// then holds; a fault is printed while the last good data plays on.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "host/formats/result.h"
#include "host/play/file_stamps.h"
#include "machine/machine.h"

namespace host {

// How often the files are looked at, playing or paused.
inline constexpr std::chrono::milliseconds WATCH_LOOK_EVERY{250};

// The files texts may come from and how to put them in place, saying any note on the
// stream given.
struct WatchedTexts {
    std::vector<std::filesystem::path> files;
    std::function<Result<void, Faults>(std::ostream&)> reload;
};

class DataWatch final : public machine::Host {
  public:
    DataWatch(machine::Host& shown_by, std::vector<std::filesystem::path> directories,
              WatchedTexts texts, std::ostream& err);

    void idle(machine::Machine& machine, machine::Cycles deadline) override;
    // Waits in slices of idle, so that the files are looked at during the final wait.
    void await_key(machine::Machine& machine) override;

  private:
    // The data files of every directory, then the texts files.
    std::vector<std::filesystem::path> files() const;
    // Throws a seek to the moment it is when the files changed and are sound.
    void look(machine::Machine& machine);

    machine::Host& shown_by_;
    std::vector<std::filesystem::path> directories_;
    WatchedTexts texts_;
    std::ostream& err_;
    std::vector<FileStamp> playing_;  // the files as the presentation was started from them
    std::vector<FileStamp> seen_;     // the files at the last look
    std::chrono::steady_clock::time_point next_look_;
};

}  // namespace host
