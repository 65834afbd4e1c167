#include "host/play/data_watch.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "host/common/player.h"
#include "host/common/presentation.h"

namespace host {

namespace {

using namespace std::chrono_literals;

// The longest slice of a wait between two looks, in the machine's time.
constexpr machine::Cycles SLICE = machine::PIT_HZ / 10;

}  // namespace

DataWatch::DataWatch(machine::Host& shown_by, std::vector<std::filesystem::path> directories,
                     WatchedTexts texts, std::ostream& err)
    : shown_by_(shown_by),
      directories_(std::move(directories)),
      texts_(std::move(texts)),
      err_(err) {
    if (directories_.empty()) directories_.emplace_back(".");
    playing_ = seen_ = stamps();
    next_look_ = std::chrono::steady_clock::now() + WATCH_LOOK_EVERY;
}

std::vector<FileStamp> DataWatch::stamps() const {
    std::vector<std::filesystem::path> files = data_file_paths(directories_);
    files.insert(files.end(), texts_.files.begin(), texts_.files.end());
    return file_stamps(files);
}

void DataWatch::look(machine::Machine& machine) {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_look_) return;
    next_look_ = now + WATCH_LOOK_EVERY;
    std::vector<FileStamp> current = stamps();
    // A file being written is looked at again once it has stayed the same for a look.
    const bool settled = current == seen_;
    seen_ = current;
    if (!settled || current == playing_) return;
    playing_ = current;
    auto files = read_sound_data(directories_);
    if (!files) {
        for (const Fault& fault : files.fault())
            err_ << fault << " (playing on with the data before)\n";
        return;
    }
    if (texts_.reload) {
        if (auto texts = texts_.reload(err_); !texts) {
            err_ << fault_lines(texts.fault());
            return;
        }
    }
    machine.hold_files(std::move(*files));
    char moment[64];
    std::snprintf(moment, sizeof moment, "play: the data changed; playing it again from %.1f s\n",
                  machine::cycles_to_seconds(machine.now()));
    err_ << moment;
    throw Seek{machine.now()};
}

void DataWatch::idle(machine::Machine& machine, machine::Cycles deadline) {
    while (machine.now() < deadline) {
        const machine::Cycles before = machine.now();
        shown_by_.idle(machine, std::min(deadline, before + SLICE));
        look(machine);
        if (machine.now() == before) return;  // a paused clock: the program asks again
    }
}

void DataWatch::await_key(machine::Machine& machine) {
    while (!machine.keyboard().has_character() && !machine.keyboard().input_ended()) {
        shown_by_.idle(machine, machine.now() + SLICE);
        look(machine);
    }
}

}  // namespace host
