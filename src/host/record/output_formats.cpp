/*
 * Holds the table of recording formats and answers questions from it: which row a path's extension
 * names, and how the extensions read as a list. The rows are constants, so pointers and spans to
 * them stay valid throughout the program.
 */
#include "host/record/output_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace host {

namespace {

// H.264 for any player, and a file that can play before it has all arrived.
constexpr std::string_view H264[] = {"-c:v", "libx264", "-preset", "superfast"};
constexpr std::string_view FAST_START[] = {"-movflags", "+faststart"};
// A bit rate of 0 beside -crf asks for constant quality; the realtime deadline and -cpu-used 8
// give up compression for speed.
constexpr std::string_view VP9[] = {"-c:v",      "libvpx-vp9", "-deadline", "realtime",
                                    "-cpu-used", "8",          "-row-mt",   "1",
                                    "-crf",      "30",         "-b:v",      "0"};

constexpr VideoContainer MP4{"mp4", H264, FAST_START, "mov_text"};
constexpr VideoContainer MATROSKA{"matroska", H264, {}, "srt"};
constexpr VideoContainer WEBM{"webm", VP9, {}, "webvtt"};

// From 320x200 this is 2 times across but 2.4 times down, so blends arise between rows and not
// between columns.
constexpr OutputSize ANIMATION_SIZE{640, 480};
constexpr OutputSize VIDEO_SIZE{1440, 1080};

// Extensions must be in lower case here, because a lookup lowers only the path's.
constexpr OutputFormat FORMATS[] = {
    {".gif", OutputKind::Gif, Aspect::FourThree, ANIMATION_SIZE},
    {".webp", OutputKind::Webp, Aspect::FourThree, ANIMATION_SIZE},
    {".mp4", OutputKind::Video, Aspect::FourThree, VIDEO_SIZE, &MP4},
    {".mkv", OutputKind::Video, Aspect::FourThree, VIDEO_SIZE, &MATROSKA},
    {".webm", OutputKind::Video, Aspect::FourThree, VIDEO_SIZE, &WEBM},
    {".png", OutputKind::PngFrames, Aspect::Stored, VIDEO_SIZE},
};

std::string lower_case(std::string text) {
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
    // hence the unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::span<const OutputFormat> output_formats() {
    return FORMATS;
}

const OutputFormat* output_format_of(std::string_view path) {
    // Only the last suffix counts: clip.old.MP4 gives .mp4, and a name without one matches no row.
    const std::string extension = lower_case(std::filesystem::path(path).extension().string());
    const auto found =
        std::find_if(std::begin(FORMATS), std::end(FORMATS),
                     [&](const OutputFormat& f) { return f.extension == extension; });
    return found == std::end(FORMATS) ? nullptr : &*found;
}

std::vector<std::string> output_extensions() {
    std::vector<std::string> extensions;
    for (const OutputFormat& format : FORMATS) extensions.emplace_back(format.extension);
    return extensions;
}

std::string extensions_of_kind(OutputKind kind) {
    std::vector<std::string_view> of_kind;
    for (const OutputFormat& format : FORMATS) {
        if (format.kind == kind) of_kind.push_back(format.extension);
    }
    std::string text;
    for (size_t i = 0; i < of_kind.size(); ++i) {
        // With three extensions, the second is preceded by a comma and the third by "or"; with two
        // there is only the "or", and a lone one has no separator.
        if (i > 0) text += i + 1 == of_kind.size() ? " or " : ", ";
        text += of_kind[i];
    }
    return text;
}

}  // namespace host
