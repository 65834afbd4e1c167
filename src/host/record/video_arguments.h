// The command line that has ffmpeg make a video of the screens handed to it: raw RGBA
// frames on its standard input, each handed over once and shown from its own 60 Hz
// frame on, and the captions as WebVTT on descriptor 3.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/record/output_formats.h"

namespace host {

struct VideoArguments {
    const VideoContainer* container = nullptr;
    OutputSize size;
    // The first frame that shows each screen handed over, rising from 0.
    std::span<const long> first_frames;
    bool subtitle_track = false;  // the captions arrive on descriptor 3
    std::string output;           // the file ffmpeg writes
    // Stored: the 320x200 screen's shape, its pixels marked 5:6 so that players show
    // them 1.2 times as tall as wide, at 4:3, as a VGA monitor did.
    Aspect aspect = Aspect::FourThree;
};

// The arguments after the program's name.
std::vector<std::string> ffmpeg_arguments(const VideoArguments& video);

// ffmpeg's setpts filter that gives screen N, arriving N-th, its own frame's time.
std::string presentation_times(std::span<const long> first_frames);

}  // namespace host
