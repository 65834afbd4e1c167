// Recording the presentation as a video through ffmpeg: H.264 in yuv420p at 60 fps
// in MP4 or Matroska, VP9 in WebM. Each screen is enlarged and handed over once, when
// it changes, with its moment, and ffmpeg repeats it to a constant 60 fps; so the
// cost of a still screen is the encoder's alone.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "host/record/output_formats.h"
#include "host/record/record_window.h"
#include "host/record/web_vtt.h"
#include "machine/machine.h"

namespace host {

// The captions' English meanings: a soft subtitle track (mov_text in MP4), drawn into
// the picture, or left out.
enum class VideoSubtitles { Track, Burn, None };

struct VideoOptions {
    OutputSize size{1440, 1080};
    Aspect aspect = Aspect::FourThree;  // stored: 320x200 multiples in 5:6 pixels
    VideoSubtitles subtitles = VideoSubtitles::Track;
    // The meanings also as a WebVTT file beside the video: OUT.vtt.
    bool vtt_file = false;
    // A progress line on `err`, rewritten in place, for a terminal.
    bool progress = false;
};

struct VideoRecording {
    double seconds = 0;
    long frames = 0;   // at 60 fps
    long changes = 0;  // of them, those handed over
    int captions = 0;  // captions within the window
};

// Plays the presentation of the bound machine and has `ffmpeg` (a path) make the
// window of it into the video `path`, showing its progress on `progress` when the
// options ask. A recording that fails leaves `path` as it was.
[[nodiscard]] Result<VideoRecording, Faults> record_video(
    machine::Machine& machine, const std::string& ffmpeg, const std::string& path,
    const RecordWindow& window, const VideoOptions& options, std::ostream& progress);

}  // namespace host
