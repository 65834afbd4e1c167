// The recorders' pure parts: the frames of an animation, the WebVTT captions, the
// format an output's name chooses, and the command line given to ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "host/record/frame_timeline.h"
#include "host/record/ordered_worker.h"
#include "host/record/output_formats.h"
#include "host/record/video_arguments.h"
#include "host/record/web_vtt.h"

namespace {

using machine::Cycles;

// Tests the parts of the recorders that can be checked without making a recording. Tables of cases
// drive most of it: screens with their times go in and frame starts come out, captions become
// WebVTT text, a path becomes a format, and first-frame numbers become an ffmpeg filter. The last
// test queues jobs on a worker and checks that they run in order. Times enter the timeline and the
// captions as PIT cycles.
struct Frame {
    int screen;
    long start;
    friend bool operator==(const Frame&, const Frame&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Frame& f) {
        return out << "screen " << f.screen << " from " << f.start;
    }
};

// A screen told apart from the others by its first colour.
host::IndexedScreen screen_number(int n) {
    host::IndexedScreen screen;
    screen.colours[0] = static_cast<uint32_t>(n);
    return screen;
}

TEST(FrameTimeline, ShortScreensGiveWayToTheNextAndTheEndStaysExact) {
    struct Shown {
        double at;  // in the animation's units
        int screen;
    };
    struct Case {
        const char* what;
        long units_per_second;
        long shortest;
        std::vector<Shown> shown;
        int drawn_at_end;  // the screen drawn at the very end, or -1
        double end;
        std::vector<Frame> frames;
    };
    std::vector<Shown> fade;
    // The steps start at 0, 1.43, 2.86 cs and so on, one for each 70 Hz screen. Screen 0 would
    // last 1 unit, less than the shortest 2, so screen 1 takes over its start and runs to 3; the
    // last one, from 9 to 10, leaves its time to screen 5.
    for (int step = 0; step < 7; ++step) fade.push_back({step * 100 / 70.0, step});
    const Case cases[] = {
        {"long enough", 100, 2, {{0, 0}, {10, 1}, {30, 2}}, -1, 50, {{0, 0}, {1, 10}, {2, 30}}},
        {"first too short", 100, 2, {{0, 0}, {1, 1}, {10, 2}}, -1, 20, {{1, 0}, {2, 10}}},
        // a 70 Hz fade: ends round to 0, 1, 3, 4, 6, 7, 9 and 10 cs
        {"fade", 100, 2, fade, -1, 10, {{1, 0}, {3, 3}, {5, 6}}},
        {"flash undone", 100, 2, {{0, 0}, {10, 1}, {11, 0}}, -1, 20, {{0, 0}}},
        {"last too short", 100, 2, {{0, 0}, {10, 1}, {19, 2}}, -1, 20, {{0, 0}, {1, 10}}},
        {"drawn at the end", 100, 2, {{0, 0}, {10, 1}}, 2, 20, {{0, 0}, {1, 10}, {2, 18}}},
        {"drawn at the end, after a short one",
         100,
         2,
         {{0, 0}, {19, 1}},
         2,
         20,
         {{0, 0}, {2, 18}}},
        {"milliseconds", 1000, 20, {{0, 0}, {15, 1}, {40, 2}}, -1, 60, {{1, 0}, {2, 40}}},
        {"a window later in the presentation",
         100,
         2,
         {{500, 0}, {510, 1}},
         -1,
         530,
         {{0, 0}, {1, 10}}},
    };
    for (const Case& c : cases) {
        std::vector<Frame> frames;
        host::FrameTimeline timeline(c.units_per_second, c.shortest,
                                     [&](const host::IndexedScreen& screen, long start) {
                                         const int n = static_cast<int>(screen.colours[0]);
                                         // Returning false tells the timeline that the screen is
                                         // the one already shown, so no frame begins. In the flash
                                         // case screen 0 comes back after a unit of screen 1, and
                                         // the first frame simply goes on.
                                         if (!frames.empty() && frames.back().screen == n)
                                             return false;
                                         frames.push_back({n, start});
                                         return true;
                                     });
        auto cycles = [&](double units) {
            return static_cast<Cycles>(units * machine::PIT_HZ / c.units_per_second);
        };
        for (const Shown& shown : c.shown)
            timeline.show(screen_number(shown.screen), cycles(shown.at));
        // A screen drawn at the very end gets the shortest time, taken from what was before it: it
        // starts at 20 - 2 = 18. A screen that began at 19 then has no time left and drops out.
        if (c.drawn_at_end >= 0) timeline.show_last(screen_number(c.drawn_at_end), cycles(c.end));
        const long end = timeline.finish(cycles(c.end));
        EXPECT_EQ(frames, c.frames) << c.what;
        // The length counts from the first screen shown, so a window from 500 to 530 lasts 30.
        EXPECT_EQ(end, std::lround(c.end - c.shown.front().at)) << c.what;
    }
}

TEST(WebVtt, TimesEachCaptionToTheMillisecondFromTheStart) {
    auto at = [](double seconds) { return static_cast<Cycles>(seconds * machine::PIT_HZ); };
    struct Case {
        std::vector<host::TimedCaption> captions;
        std::string vtt;
    };
    // Rounding is done on the whole time, so that 59.9996 s carries into the minutes as
    // 00:01:00.000. 3725.5 s is an hour, two minutes and 5.5 seconds.
    const Case cases[] = {
        {{}, "WEBVTT\n"},
        {{{at(1.2334), at(2), "The long night"}},
         "WEBVTT\n\n00:00:01.233 --> 00:00:02.000\nThe long night\n"},
        {{{0, at(0.0006), "first"}, {at(59.9996), at(3725.5), "second"}},
         "WEBVTT\n\n00:00:00.000 --> 00:00:00.001\nfirst\n\n"
         "00:01:00.000 --> 01:02:05.500\nsecond\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::web_vtt(c.captions), c.vtt);
}

TEST(OutputFormats, TheExtensionChoosesTheFormatWhateverItsCase) {
    struct Case {
        const char* path;
        std::optional<host::OutputKind> kind;
        const char* muxer;
    };
    // Only what follows the last dot of the file name counts: a dot in a directory name chooses
    // nothing, and clip.mp4.txt is not a video.
    const Case cases[] = {
        {"clip.MP4", host::OutputKind::Video, "mp4"},
        {"dir.webm/clip.mkv", host::OutputKind::Video, "matroska"},
        {"clip.WebM", host::OutputKind::Video, "webm"},
        {"a.Gif", host::OutputKind::Gif, ""},
        {"a.webp", host::OutputKind::Webp, ""},
        {"frames.PNG", host::OutputKind::PngFrames, ""},
        {"clip.mp4.txt", std::nullopt, ""},
        {"clip", std::nullopt, ""},
        {"dir.gif/clip", std::nullopt, ""},
        {"clip.mp", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const host::OutputFormat* format = host::output_format_of(c.path);
        ASSERT_EQ(format != nullptr, c.kind.has_value()) << c.path;
        if (format == nullptr) continue;
        EXPECT_EQ(format->kind, *c.kind) << c.path;
        EXPECT_EQ(format->video ? format->video->muxer : "", c.muxer) << c.path;
    }
    EXPECT_EQ(host::extensions_of_kind(host::OutputKind::Video), ".mp4, .mkv or .webm");
    EXPECT_EQ(host::extensions_of_kind(host::OutputKind::Gif), ".gif");
}

TEST(FfmpegArguments, PresentationTimesAddTheFramesNoScreenChanged) {
    struct Case {
        std::vector<long> first_frames;
        std::string setpts;
    };
    // Frames 0, 2, 4 up to 20 leave ten gaps of one frame, which is more terms than one group may
    // hold.
    std::vector<long> every_other;
    for (long frame = 0; frame <= 20; frame += 2) every_other.push_back(frame);
    const Case cases[] = {
        {{0}, "setpts='(N)/(60*TB)'"},
        {{0, 1, 2}, "setpts='(N)/(60*TB)'"},
        {{0, 5, 6, 9}, "setpts='(N+(gte(N,1)*4+gte(N,3)*2))/(60*TB)'"},
        // ffmpeg's expressions nest only so deep: no more than eight terms a group.
        {every_other,
         "setpts='(N+((gte(N,1)*1+gte(N,2)*1)+(gte(N,3)*1+gte(N,4)*1)+(gte(N,5)*1+gte(N,6)*1)+"
         "(gte(N,7)*1+gte(N,8)*1)+(gte(N,9)*1+gte(N,10)*1)))/(60*TB)'"},
    };
    // N is the number of the screen handed over, and each gte term adds the frames skipped before
    // it. With 0, 5, 6, 9, screen 1 goes to 1 + 4 = 5 and screen 3 to 3 + 4 + 2 = 9.
    for (const Case& c : cases) EXPECT_EQ(host::presentation_times(c.first_frames), c.setpts);
}

// The arguments that follow `flag`, or nothing.
std::optional<std::string> after(const std::vector<std::string>& args, const std::string& flag) {
    auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end() || found + 1 == args.end()) return std::nullopt;
    return *(found + 1);
}

TEST(FfmpegArguments, NameTheContainerTheEncoderAndTheSubtitleTrack) {
    struct Case {
        const char* path;
        bool track;
        std::string encoder;
        std::optional<std::string> subtitles;
        std::optional<std::string> movflags;
    };
    // The first name would read as an option and the second as ffmpeg's pipe protocol, were they
    // not passed with file: before them.
    const Case cases[] = {
        {"-clip.MP4", true, "libx264", "mov_text", "+faststart"},
        {"pipe:1.mp4", false, "libx264", std::nullopt, "+faststart"},
        {"clip.mkv", true, "libx264", "srt", std::nullopt},
        {"clip.webm", true, "libvpx-vp9", "webvtt", std::nullopt},
    };
    const std::vector<long> first_frames = {0, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const host::OutputFormat* format = host::output_format_of(c.path);
        ASSERT_NE(format, nullptr);
        const auto args = host::ffmpeg_arguments({.container = format->video,
                                                  .size = {640, 480},
                                                  .first_frames = first_frames,
                                                  .subtitle_track = c.track,
                                                  .output = c.path});
        // Whatever its name, the output is a file in the container the table names.
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(args.back(), "file:" + std::string(c.path));
        EXPECT_EQ(args[args.size() - 3], "-f");
        EXPECT_EQ(args[args.size() - 2], format->video->muxer);
        EXPECT_EQ(after(args, "-video_size"), "640x480");
        EXPECT_EQ(after(args, "-c:v"), c.encoder);
        EXPECT_EQ(after(args, "-c:s"), c.subtitles);
        EXPECT_EQ(after(args, "-movflags"), c.movflags);
        // The first input is the screens on standard input; the captions come as a second one on
        // descriptor 3, present only with a subtitle track.
        EXPECT_EQ(after(args, "-i"), "-");
        EXPECT_EQ(std::count(args.begin(), args.end(), "pipe:3"), c.track ? 1 : 0);
        const auto filters = after(args, "-vf");
        ASSERT_TRUE(filters);
        // Screen 1 belongs at frame 3, two later than its number; fps=60 at the end then repeats
        // screens to fill the gaps.
        EXPECT_TRUE(filters->starts_with("setpts='(N+(gte(N,1)*2))/(60*TB)',")) << *filters;
        EXPECT_TRUE(filters->ends_with(",fps=60")) << *filters;
    }
}

TEST(OrderedWorker, RunsEveryJobInTurnBeforeWaitOrTheEndReturns) {
    for (size_t depth : {1, 4}) {
        std::vector<int> ran;
        {
            host::OrderedWorker worker(depth);
            for (int job = 0; job < 50; ++job) worker.run([&ran, job] { ran.push_back(job); });
            // After wait the worker has no job left, so ran can be read here without a lock.
            worker.wait();
            EXPECT_EQ(ran.size(), 50u) << depth;
            // No wait follows these ten: the end of the block destroys the worker, which must run
            // them first. ran is declared outside so that it outlives the worker.
            for (int job = 50; job < 60; ++job) worker.run([&ran, job] { ran.push_back(job); });
        }
        std::vector<int> in_turn(60);
        std::iota(in_turn.begin(), in_turn.end(), 0);
        EXPECT_EQ(ran, in_turn) << depth;
    }
}

}  // namespace
