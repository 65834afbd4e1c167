#include "host/record/frame_recorder.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "host/common/presentation.h"
#include "host/formats/output_file.h"
#include "host/formats/png_file.h"

namespace host {

using machine::Cycles;

Cycles frame_moment(Cycles from, long frame) {
    return from + frame * machine::PIT_HZ / RECORD_FRAMES_PER_SECOND;
}

FrameSampler::FrameSampler(const RecordWindow& window, OutputSize size, Sink sink)
    : from_(window.from()), to_(window.to()), scaler_(size), sink_(std::move(sink)) {}

void FrameSampler::hand_over(const machine::Machine& machine) {
    if (!stopped_) {
        machine::render_screen(machine.vga(), *frame_);
        stopped_ = !sink_(scaler_.scale(*frame_));
    }
    ++frames_;
}

void FrameSampler::idle(machine::Machine& machine, Cycles deadline) {
    while (!stopped_ && frame_moment(from_, frames_) < std::min(deadline, to_)) hand_over(machine);
    machine.clock().idle_until(deadline);
}

void FrameSampler::finish(const machine::Machine& machine) {
    if (to_ >= machine.now() && frame_moment(from_, frames_) >= machine.now()) hand_over(machine);
}

std::optional<long> record_png_frames(machine::Machine& machine, const std::string& directory,
                                      const std::string& stem, const RecordWindow& window,
                                      OutputSize size, std::ostream& err) {
    // Bad data must leave the file system as it was.
    if (!load_presentation(err)) return std::nullopt;
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    if (failure) {
        err << directory << ": cannot be made: " << failure.message() << "\n";
        return std::nullopt;
    }
    long number = 0;
    std::optional<Fault> unwritten;
    FrameSampler sampler(window, size, [&](std::span<const uint32_t> pixels) {
        char name[32];
        std::snprintf(name, sizeof name, "-%05ld.png", number++);
        std::string path = (std::filesystem::path(directory) / (stem + name)).string();
        auto written = write_rgba_png(path, size.width, size.height, pixels,
                                      {Existing::Replace, Durability::Unsynced});
        if (written) return true;
        unwritten = std::move(written).fault();
        return false;
    });
    machine.set_host(&sampler);
    play_to_last_frame();
    if (window.from() >= machine.now()) {
        err << window_past_end(window.from_seconds, machine.now()) << "\n";
        return std::nullopt;
    }
    sampler.finish(machine);
    if (sampler.stopped()) {
        err << *unwritten << "\n";
        return std::nullopt;
    }
    return sampler.frames();
}

}  // namespace host
