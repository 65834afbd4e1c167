// The captions' English meanings as a WebVTT file, timed from a recording's start.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace host {

struct TimedCaption {
    machine::Cycles start = 0;  // from the window's start
    machine::Cycles end = 0;
    std::string english;
};

// Times to the nearest millisecond.
std::string web_vtt(const std::vector<TimedCaption>& captions);

}  // namespace host
