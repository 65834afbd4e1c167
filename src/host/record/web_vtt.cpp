/*
 * Writes captions as WebVTT text: the header line, then for each caption a blank line, its start
 * and end times and its English text.
 */
#include "host/record/web_vtt.h"

#include <cstdio>

namespace host {

namespace {

std::string vtt_time(machine::Cycles cycles) {
    // Adding half the divisor rounds to the nearest millisecond; 3723004 ms then prints as
    // 01:02:03.004.
    const long ms = static_cast<long>((cycles * 1000 + machine::PIT_HZ / 2) / machine::PIT_HZ);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
}

}  // namespace

std::string web_vtt(const std::vector<TimedCaption>& captions) {
    std::string vtt = "WEBVTT\n";
    for (const TimedCaption& caption : captions) {
        vtt.append("\n").append(vtt_time(caption.start)).append(" --> ");
        vtt.append(vtt_time(caption.end)).append("\n").append(caption.english).append("\n");
    }
    return vtt;
}

}  // namespace host
