/*
 * Records by standing in as the machine's host: whenever the machine idles, the sampler first
 * hands over the frames due before the deadline, then moves the clock on. Each frame is rendered,
 * scaled and given to a sink, which here writes a numbered PNG. A failed write makes the sink
 * return false; sampling then stops while the playing goes on, and afterwards the files added are
 * removed and the fault is returned.
 */
#include "host/record/frame_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/common/subtitles.h"
#include "host/formats/output_file.h"
#include "host/formats/png_file.h"
#include "host/record/burnt_caption.h"
#include "system/assets/load_faults.h"

namespace host {

using machine::Cycles;

// Multiplies before dividing and counts from the start, so rounding never adds up: frame 60 falls
// exactly PIT_HZ cycles after `from`.
Cycles frame_moment(Cycles from, long frame) {
    return from + frame * machine::PIT_HZ / RECORD_FRAMES_PER_SECOND;
}

FrameSampler::FrameSampler(const RecordWindow& window, OutputSize size, Sink sink)
    : from_(window.from()), to_(window.to()), scaler_(size), sink_(std::move(sink)) {}

// The count also rises for a frame the sink refused, so frames() is the number written only when
// stopped() is false.
void FrameSampler::hand_over(const machine::Machine& machine) {
    if (!stopped_) {
        machine::render_screen(machine.vga(), *frame_);
        stopped_ = !sink_(scaler_.scale(*frame_));
    }
    ++frames_;
}

// The frames due before the deadline all show the screen as it stands now. One due exactly at the
// deadline waits, so it shows what is drawn next; `to_` is excluded in the same way. The clock
// must move on even after a stop, or the playing could not go on.
void FrameSampler::idle(machine::Machine& machine, Cycles deadline) {
    while (!stopped_ && frame_moment(from_, frames_) < std::min(deadline, to_)) hand_over(machine);
    machine.clock().idle_until(deadline);
}

// Must come after the playing, when now() is the end. A window that closes earlier gets nothing
// here.
void FrameSampler::finish(const machine::Machine& machine) {
    if (to_ >= machine.now() && frame_moment(from_, frames_) >= machine.now()) hand_over(machine);
}

std::string frame_name(const std::string& stem, long number) {
    char name[32];
    std::snprintf(name, sizeof name, "-%05ld.png", number);
    return stem + name;
}

EarlierFrames earlier_frames(const std::string& directory, const std::string& stem) {
    EarlierFrames found;
    std::error_code error;
    for (std::filesystem::directory_iterator entries(directory, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // For stem "f", "f-00042.png" has 11 characters: the digits start at 2 and run for 11 - 1
        // - 5 = 5. The two guards keep a short name from starting past its end or wrapping the
        // length below zero.
        const std::string_view digits = std::string_view(name).substr(
            std::min(name.size(), stem.size() + 1),
            name.size() >= stem.size() + 5 ? name.size() - stem.size() - 5 : 0);
        // Five digits is the least, not the most, since frame_name pads but never cuts: frame
        // 100000 has six.
        if (!name.starts_with(stem + "-") || !name.ends_with(".png") || digits.size() < 5 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const long number = std::strtol(std::string(digits).c_str(), nullptr, 10);
        // The first match sets both ends, as the initial 0 would otherwise always win the minimum.
        found.first = found.count == 0 ? number : std::min(found.first, number);
        found.last = found.count == 0 ? number : std::max(found.last, number);
        ++found.count;
    }
    return found;
}

namespace {

// Takes away the files a recording added and the directory it made, when empty.
void remove_added(const std::vector<std::filesystem::path>& added, const std::string& directory) {
    std::error_code ignored;
    for (const std::filesystem::path& path : added) std::filesystem::remove(path, ignored);
    // remove fails on a directory that is not empty, so one holding other files stays.
    if (!directory.empty()) std::filesystem::remove(directory, ignored);
}

}  // namespace

Result<long, Faults> record_png_frames(machine::Machine& machine, const std::string& directory,
                                       const std::string& stem, const RecordWindow& window,
                                       OutputSize size, bool burn_subtitles) {
    // Bad data must leave the file system as it was.
    HOST_TRY(load_presentation());
    std::error_code failure;
    // False when the directory was there already, which keeps it from being removed after a
    // failure.
    const bool made_directory = std::filesystem::create_directories(directory, failure);
    if (failure) return Fault{directory, "cannot be made: " + failure.message()};
    // The frames this recording added, taken away again if it cannot finish, so that a
    // full disk is not left full of the start of it.
    std::vector<std::filesystem::path> added;
    long number = 0;
    std::optional<Fault> unwritten;
    CaptionWatcher captions(machine);
    std::optional<OverlayFont> font;
    if (burn_subtitles) font = OverlayFont::from_loaded_font();
    std::vector<uint32_t> picture;
    FrameSampler sampler(window, size, [&](std::span<const uint32_t> pixels) {
        const std::string path =
            (std::filesystem::path(directory) / frame_name(stem, number++)).string();
        if (font && !captions.english().empty()) {
            // The sampler's pixels are read-only, so the caption goes into a copy, whose storage
            // is reused from frame to frame.
            picture.assign(pixels.begin(), pixels.end());
            burn_caption(picture, size, *font, captions.english());
            pixels = picture;
        }
        std::error_code unknown;
        // Looks at the name itself, not where a link leads. A file that was there before is
        // replaced but not listed in `added`, so a failure does not remove it.
        const bool existed =
            std::filesystem::exists(std::filesystem::symlink_status(path, unknown));
        auto written = write_rgba_png(path, size.width, size.height, pixels,
                                      {Existing::Replace, Durability::Unsynced});
        if (written) {
            if (!existed) added.emplace_back(path);
            return true;
        }
        unwritten = std::move(written).fault();
        return false;
    });
    machine.set_host(&sampler);
    {
        WatchSteps watch(captions);
        play_to_last_frame();
    }
    // Asked before finish, which would otherwise give a window starting at or past the end one
    // frame.
    if (window.from() >= machine.now()) return window_past_end(window.from_seconds, machine.now());
    sampler.finish(machine);
    // Only a false from the sink stops the sampler, so `unwritten` is set here.
    if (sampler.stopped()) {
        remove_added(added, made_directory ? directory : std::string());
        if (added.size() == 1) unwritten->message += "; the frame written before it was removed";
        if (added.size() > 1)
            unwritten->message += "; the " + with_commas(static_cast<long long>(added.size())) +
                                  " frames written before it were removed";
        return std::move(*unwritten);
    }
    return sampler.frames();
}

}  // namespace host
