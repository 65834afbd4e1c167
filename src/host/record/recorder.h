// What a recorder of changes (AnimatedGif, AnimatedWebp) is to the recording loop:
// it opens its file at a size, is shown each screen from the moment it is seen and
// the one drawn at the very end, finishes at the end of the window, and counts the
// frames it wrote. A fault from open or finish leaves a file at the path as it was.
#pragma once

#include <concepts>
#include <iosfwd>
#include <optional>
#include <ostream>
#include <string>

#include "host/common/presentation.h"
#include "host/formats/result.h"
#include "host/record/record_window.h"
#include "host/record/screen_changes.h"

namespace host {

template <class R>
concept Recorder = std::default_initializable<R> &&
    requires(R recorder, const std::string& path, OutputSize size, const IndexedScreen& screen,
             machine::Cycles at) {
    { recorder.open(path, size) } -> std::same_as<Result<void>>;
    recorder.show(screen, at);
    recorder.show_last(screen, at);
    { recorder.finish(at) } -> std::same_as<Result<void>>;
    { recorder.frames() } -> std::convertible_to<long>;
};

struct Recording {
    double seconds = 0;  // the length recorded
    long frames = 0;
};

// Plays the presentation of the bound machine, whose host it becomes, and has a
// `Recorder` write the window of it to `path` at `size`. A window that reaches the end
// ends on the last frame, which the presentation draws at its very end. Whatever fails
// (bad data as the loader's list of faults), a file at `path` stays as it was.
template <Recorder R>
[[nodiscard]] Result<Recording, Faults> record_changes(machine::Machine& machine,
                                                       const std::string& path,
                                                       const RecordWindow& window,
                                                       OutputSize size) {
    R recorder;
    HOST_TRY(recorder.open(path, size));
    HOST_TRY(load_presentation());
    auto end = play_screen_changes(
        machine, window,
        [&](const IndexedScreen& screen, machine::Cycles at) { recorder.show(screen, at); },
        [&](const IndexedScreen& screen, machine::Cycles at) { recorder.show_last(screen, at); });
    HOST_TRY(end ? recorder.finish(*end) : Result<void>(end.fault()));
    return Recording{machine::cycles_to_seconds(*end - window.from()), recorder.frames()};
}

}  // namespace host
