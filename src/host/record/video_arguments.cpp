#include "host/record/video_arguments.h"

#include "host/record/frame_recorder.h"

namespace host {

namespace {

// The sum of `terms` in nested groups of at most eight, as ffmpeg's expressions
// nest only so deep.
std::string grouped_sum(std::span<const std::string> terms) {
    if (terms.size() <= 8) {
        std::string sum = "(";
        for (size_t i = 0; i < terms.size(); ++i) sum.append(i == 0 ? "" : "+").append(terms[i]);
        return sum.append(")");
    }
    const size_t part = (terms.size() + 7) / 8;
    std::vector<std::string> groups;
    for (size_t from = 0; from < terms.size(); from += part)
        groups.push_back(grouped_sum(terms.subspan(from, std::min(part, terms.size() - from))));
    return grouped_sum(groups);
}

void append(std::vector<std::string>& args, std::span<const std::string_view> more) {
    args.insert(args.end(), more.begin(), more.end());
}

}  // namespace

// Screens arrive numbered N = 0, 1, 2... and each is shown from its own frame on,
// which is N plus the frames that no screen changed before it.
std::string presentation_times(std::span<const long> first_frames) {
    std::vector<std::string> gaps;
    for (size_t n = 1; n < first_frames.size(); ++n) {
        const long skipped = first_frames[n] - first_frames[n - 1] - 1;
        if (skipped > 0)
            gaps.push_back("gte(N," + std::to_string(n) + ")*" + std::to_string(skipped));
    }
    std::string expression = "setpts='(N";
    if (!gaps.empty()) expression.append("+").append(grouped_sum(gaps));
    return expression.append(")/(60*TB)'");
}

std::vector<std::string> ffmpeg_arguments(const VideoArguments& video) {
    const std::string fps = std::to_string(RECORD_FRAMES_PER_SECOND);
    std::vector<std::string> args = {"-loglevel", "error", "-y"};
    // Raw frames on standard input, each shown from its own moment on,
    args.insert(args.end(),
                {"-f", "rawvideo", "-pix_fmt", "rgba", "-video_size",
                 std::to_string(video.size.width) + "x" + std::to_string(video.size.height),
                 "-framerate", fps, "-i", "-"});
    if (video.subtitle_track) args.insert(args.end(), {"-f", "webvtt", "-i", "pipe:3"});
    // repeated to a constant 60 fps after the one conversion to HD video's colours,
    // with square pixels at 4:3 and the monitor's tall ones as stored.
    const char* sample_aspect = video.aspect == Aspect::Stored ? "5/6" : "1";
    args.insert(args.end(),
                {"-vf",
                 presentation_times(video.first_frames) +
                     ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,setsar=" +
                     sample_aspect + ",fps=" + fps,
                 "-map", "0:v"});
    append(args, video.container->encoder);
    args.insert(args.end(), {"-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries",
                             "bt709", "-color_trc", "bt709", "-color_range", "tv"});
    if (video.subtitle_track) {
        args.insert(args.end(),
                    {"-map", "1:s", "-c:s", std::string(video.container->subtitle_codec),
                     "-metadata:s:s:0", "language=eng"});
    }
    append(args, video.container->muxer_options);
    // The container named, whatever the file's name; and a file all the same when its
    // name starts with '-' or names a protocol, such as pipe:1 or http://.
    args.insert(args.end(), {"-f", std::string(video.container->muxer), "file:" + video.output});
    return args;
}

}  // namespace host
