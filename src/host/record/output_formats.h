// The formats a recording is written in, one row each, chosen by the output's
// extension whatever its case (clip.MP4 is an MP4): what kind of recorder makes it,
// its default shape and size, and for a video the container's settings for ffmpeg.
// The command line, the choice of recorder and the video recorder all read this
// table, so a new format is one row here and, for a new kind, one recorder.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/record/record_window.h"

namespace host {

enum class OutputKind {
    Gif,        // an animated GIF, one frame per change of the screen
    Webp,       // an animated WebP, the same
    PngFrames,  // one PNG per 60 Hz frame, into a directory
    Video,      // through ffmpeg at 60 fps
};

// Square pixels at the shape a monitor showed, or the 320x200 screen as it is kept.
enum class Aspect { FourThree, Stored };

// How ffmpeg writes a video: the muxer, the encoder and its settings, and the codec
// of the captions' subtitle track.
struct VideoContainer {
    std::string_view muxer;
    std::span<const std::string_view> encoder;
    std::span<const std::string_view> muxer_options;
    std::string_view subtitle_codec;
};

struct OutputFormat {
    std::string_view extension;  // lower case, with its dot
    OutputKind kind;
    Aspect aspect;                          // without --aspect
    OutputSize four_three;                  // the size at 4:3 without --size or --scale
    const VideoContainer* video = nullptr;  // for a video only
};

// Every format, in the order the help lists them.
std::span<const OutputFormat> output_formats();

// The format `path`'s extension names, or nothing.
const OutputFormat* output_format_of(std::string_view path);

// The extensions of the formats, with their dots: ".gif", ".webp", ...
std::vector<std::string> output_extensions();

// ".mp4, .mkv or .webm": the extensions of the formats of one kind, as a list in words.
std::string extensions_of_kind(OutputKind kind);

}  // namespace host
