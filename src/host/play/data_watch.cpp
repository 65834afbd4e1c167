/*
 * Wraps the host that shows the presentation and cuts its waits into slices, looking at the files
 * after each slice. A look compares three sets of file stamps: those being played, those of the
 * last look and those of now. When a settled change passes its checks, the new data goes to the
 * machine and a Seek is thrown through the wait, so callers of idle and await_key must let it
 * pass.
 */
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

// What the line says when the data is played again: the first file that changed (and
// how many more did), and from which moment.
std::string reload_note(const std::vector<std::filesystem::path>& files,
                        const std::vector<FileStamp>& before, const std::vector<FileStamp>& now,
                        machine::Cycles at) {
    // The first changed file is named and the others only counted, so three changed files can end
    // in ": note: changed, with 2 more files; playing again from 33.0 s".
    std::string note;
    int more = 0;
    for (size_t i = 0; i < files.size() && i < before.size() && i < now.size(); ++i) {
        if (before[i] == now[i]) continue;
        if (!note.empty()) {
            ++more;
            continue;
        }
        const char* what = !before[i].exists ? "added" : !now[i].exists ? "removed" : "changed";
        note = machine::shown_data_path(files[i].parent_path(), files[i].filename().string()) +
               ": note: " + what;
    }
    if (more > 0)
        note += ", with " + std::to_string(more) + (more == 1 ? " more file" : " more files");
    char moment[64];
    std::snprintf(moment, sizeof moment, "; playing again from %.1f s",
                  machine::cycles_to_seconds(at));
    return note + moment;
}

}  // namespace

DataWatch::DataWatch(machine::Host& shown_by, std::vector<std::filesystem::path> directories,
                     WatchedTexts texts, std::ostream& err)
    : shown_by_(shown_by),
      directories_(std::move(directories)),
      texts_(std::move(texts)),
      err_(err) {
    if (directories_.empty()) directories_.emplace_back(".");
    // Both start from the same stamps, so files left alone cause no reload at the first look.
    playing_ = seen_ = file_stamps(files());
    next_look_ = std::chrono::steady_clock::now() + WATCH_LOOK_EVERY;
}

std::vector<std::filesystem::path> DataWatch::files() const {
    std::vector<std::filesystem::path> files = data_file_paths(directories_);
    files.insert(files.end(), texts_.files.begin(), texts_.files.end());
    return files;
}

void DataWatch::look(machine::Machine& machine) {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_look_) return;
    // Looks are spaced by real time, while slices are in the machine's time, so short slices do
    // not mean more frequent looks.
    next_look_ = now + WATCH_LOOK_EVERY;
    const std::vector<std::filesystem::path> watched = files();
    std::vector<FileStamp> current = file_stamps(watched);
    // A file being written is looked at again once it has stayed the same for a look.
    const bool settled = current == seen_;
    seen_ = current;
    // With stamps A while playing, a look that finds B only notes it; the next look that finds B
    // again goes on to reload.
    if (!settled || current == playing_) return;
    const std::string note = reload_note(watched, playing_, current, machine.now());
    // Set before the checks, so faulty files are reported once and not at every look. They are
    // tried again only after their stamps change.
    playing_ = current;
    auto data = read_sound_data(directories_);
    if (!data) {
        for (const Fault& fault : data.fault())
            err_ << fault << " (playing on with the data before)\n";
        return;
    }
    // Texts are replaced only after the data has been read without fault, and the machine gets the
    // new data only after the texts are in place. A fault in either leaves the machine's data as
    // it was.
    if (texts_.reload) {
        if (auto texts = texts_.reload(err_); !texts) {
            err_ << fault_lines(texts.fault());
            return;
        }
    }
    machine.hold_files(std::move(*data));
    err_ << note << "\n";
    // The seek goes to the present moment, so the new data is seen at the point the old had
    // reached.
    throw Seek{machine.now()};
}

void DataWatch::idle(machine::Machine& machine, machine::Cycles deadline) {
    while (machine.now() < deadline) {
        const machine::Cycles before = machine.now();
        // The last slice is cut short, so the wait does not run past its deadline.
        shown_by_.idle(machine, std::min(deadline, before + SLICE));
        look(machine);
        if (machine.now() == before) return;  // a paused clock: the program asks again
    }
}

void DataWatch::await_key(machine::Machine& machine) {
    // Tested before each slice, so a key already waiting ends this at once. Unlike idle, it goes
    // on while the clock stands still.
    while (!machine.keyboard().has_character() && !machine.keyboard().input_ended()) {
        shown_by_.idle(machine, machine.now() + SLICE);
        look(machine);
    }
}

}  // namespace host
