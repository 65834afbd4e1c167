// record: the GIF decoded by giflib against the screen the machine shows, the timing
// rules of its frames, the PNG frames, the video pipe and the command's errors.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>

#include <webp/demux.h>

#include "host/common/presentation.h"
#include "host/record/ffmpeg_child.h"
#include "host/record/frame_recorder.h"
#include "host/record/gif_recorder.h"
#include "host/record/video_recorder.h"
#include "host/record/webp_recorder.h"
#include "host/tool/data_options.h"
#include "host/tool/moment_capture.h"
#include "support/child_process.h"
#include "support/last_frame.h"
#include "support/outside_tool.h"
#include "support/read_png.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using machine::Cycles;
using machine::Frame;

// Records the presentation, or screens made by hand, as GIF, WebP, PNG frames and video, then
// reads the results back and compares them with the screen the machine shows at the same moment.
// decode and decode_webp rebuild whole canvases from the files, while screen_at plays the
// presentation in a session of its own to get the expected screen. Video tests mostly put a shell
// script in ffmpeg's place to keep the bytes and arguments it is given. Later tests run the
// command itself and check its exit status, its message and the files it leaves.
const std::string DATA = INTRO_DATA_DIR;

// A GIF as giflib reads it, with the canvas its frames compose at chosen moments.
struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<int> delays_cs;
    // True for a frame that brings its own colour table; the others use the file's global one.
    std::vector<bool> local_tables;
    std::vector<GifWord> areas;  // width * height of each frame's rectangle
    bool loops_forever = false;
    std::vector<std::vector<uint32_t>> canvases;  // one per moment asked for
    std::vector<uint32_t> last_canvas;
    long length_cs() const { return std::accumulate(delays_cs.begin(), delays_cs.end(), 0L); }
};

// giflib keeps the loop extension as two blocks in a row: the 11-byte name, then three bytes
// holding 1 and a 16-bit repeat count. Count 0 means for ever, so a GIF that repeats a fixed
// number of times is not accepted here.
bool is_loop_extension(const ExtensionBlock* blocks, int count) {
    for (int i = 0; i + 1 < count; ++i) {
        // The byte counts are compared before the bytes they guard, and the loop stops one block
        // early so that the block after the name exists.
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3 &&
            blocks[i + 1].Bytes[0] == 1 && blocks[i + 1].Bytes[1] == 0 &&
            blocks[i + 1].Bytes[2] == 0)
            return true;
    }
    return false;
}

uint32_t rgba(const GifColorType& colour) {
    return machine::pack_rgba(colour.Red, colour.Green, colour.Blue);
}

// Decodes `path`; the canvas at each of `moments_cs` (ascending) is the composition of
// the frames up to the one shown then.
DecodedGif decode(const fs::path& path, const std::vector<long>& moments_cs = {}) {
    DecodedGif decoded;
    int status = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
    EXPECT_NE(gif, nullptr) << GifErrorString(status);
    if (gif == nullptr) return decoded;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    // Each frame paints only its own rectangle, so the canvas has to live through the whole loop
    // for later frames to build on.
    std::vector<uint32_t> canvas(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    size_t next_moment = 0;
    long start_cs = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        if (is_loop_extension(image.ExtensionBlocks, image.ExtensionBlockCount))
            decoded.loops_forever = true;
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        decoded.delays_cs.push_back(control.DelayTime);
        const GifImageDesc& area = image.ImageDesc;
        decoded.local_tables.push_back(area.ColorMap != nullptr);
        decoded.areas.push_back(area.Width * area.Height);
        const ColorMapObject* map = area.ColorMap ? area.ColorMap : gif->SColorMap;
        // Every pixel of the rectangle is painted, whatever the control block says of transparency
        // or disposal. The canvas is right only for frames that are opaque and stay in place,
        // which the recorder's frames must therefore be.
        for (int y = 0; y < area.Height; ++y) {
            for (int x = 0; x < area.Width; ++x) {
                canvas[static_cast<size_t>(area.Top + y) * gif->SWidth + area.Left + x] =
                    rgba(map->Colors[image.RasterBits[y * area.Width + x]]);
            }
        }
        start_cs += control.DelayTime;
        // start_cs is now the end of this frame, and a moment equal to it belongs to the next one.
        // With delays of 10 and 20, moment 10 gets the second frame. A moment at or past the end
        // gets no canvas, which is why callers check how many came back before indexing.
        while (next_moment < moments_cs.size() && moments_cs[next_moment] < start_cs) {
            decoded.canvases.push_back(canvas);
            ++next_moment;
        }
    }
    decoded.last_canvas = std::move(canvas);
    DGifCloseFile(gif, nullptr);
    return decoded;
}

// The screen at `seconds` of the virtual clock, as snapshot --at takes it.
Frame screen_at(double seconds) {
    host::Session session(DATA);
    host::MomentCapture capture({machine::seconds_to_cycles(seconds)});
    // The capture has to be in place before the presentation plays, since it takes the screen as
    // the wanted moment goes by.
    session.machine->set_host(&capture);
    EXPECT_TRUE(host::load_presentation());
    play_to_last_frame();
    // A moment the presentation never reaches is filled from the screen at its end; the tests use
    // screen_at(1000) to get the last frame.
    capture.capture_rest(*session.machine);
    return capture.frame();
}

double presentation_seconds() {
    return testing_support::presentation_seconds(DATA);
}

// The screen as the recorders enlarge it.
std::vector<uint32_t> scaled(const Frame& frame, host::OutputSize size) {
    host::ScreenScaler scaler(size);
    std::span<const uint32_t> out = scaler.scale(frame);
    // A span owns no pixels, so they are copied out before the scaler goes at the end of the
    // function.
    return {out.begin(), out.end()};
}

// Each screen pixel as a block of `across` x `down`, made here apart from the scaler.
std::vector<uint32_t> blocks(const Frame& frame, int across, int down) {
    const int width = 320 * across;
    std::vector<uint32_t> out(static_cast<size_t>(width) * 200 * down);
    // With 5 across and 6 down, output pixel (12, 13) is screen pixel (2, 2), index 2 * 320 + 2 =
    // 642.
    for (int y = 0; y < 200 * down; ++y) {
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = frame[(y / down) * 320 + x / across];
    }
    return out;
}

// An animated WebP as libwebp's decoder shows it: the whole canvas of each frame and
// the moment in milliseconds it ends.
struct DecodedWebp {
    int width = 0;
    int height = 0;
    // Starts at 1 because 0 is how WebP says for ever: a file that failed to decode cannot pass as
    // a looping one.
    uint32_t loops = 1;
    std::vector<std::vector<uint32_t>> canvases;
    std::vector<int> ends_ms;
    // The canvas shown at `ms`.
    const std::vector<uint32_t>& at(long ms) const {
        // A frame covers the time up to but not including its end: with ends at 100 and 300, 100
        // ms gives the second canvas. Times past the end give the last canvas, and there must be
        // at least one.
        size_t i = 0;
        while (i + 1 < ends_ms.size() && ends_ms[i] <= ms) ++i;
        return canvases[i];
    }
};

DecodedWebp decode_webp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    DecodedWebp decoded;
    // data only points into bytes, which must stay unchanged until the decoder is deleted.
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    // This byte order matches the colours that pack_rgba makes, so whole pixels can be compared as
    // 32-bit values.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    EXPECT_NE(decoder, nullptr) << path;
    if (decoder == nullptr) return decoded;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    decoded.width = static_cast<int>(info.canvas_width);
    decoded.height = static_cast<int>(info.canvas_height);
    decoded.loops = info.loop_count;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int end_ms = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &end_ms)) break;
        std::vector<uint32_t> canvas(static_cast<size_t>(decoded.width) * decoded.height);
        // The decoder owns pixels and reuses the buffer for the next frame, so each canvas needs
        // its own copy. end_ms is the frame's end, counted from the start of the animation.
        std::memcpy(canvas.data(), pixels, canvas.size() * 4);
        decoded.canvases.push_back(std::move(canvas));
        decoded.ends_ms.push_back(end_ms);
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

// One scratch directory serves the whole suite. What one test leaves there is still there for the
// next, so tests mostly use file names of their own or directories made for them, and a name used
// twice is written over.
class RecordTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        directory_ = scratch_->path();
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    // Records `window` through the program `ffmpeg`, or nothing.
    static std::optional<host::VideoRecording> record_video(const std::string& ffmpeg,
                                                            const fs::path& out,
                                                            const host::RecordWindow& window,
                                                            const host::VideoOptions& options) {
        // A session of its own makes each recording start from the beginning of the presentation,
        // whatever ran before.
        host::Session session(DATA);
        std::ostringstream progress;
        auto recording =
            host::record_video(*session.machine, ffmpeg, out, window, options, progress);
        if (!recording) {
            ADD_FAILURE() << host::fault_lines(recording.fault());
            return std::nullopt;
        }
        return *recording;
    }

    // Records `window` as a GIF or, by its name, a WebP.
    static fs::path record(const std::string& name, host::OutputSize size,
                           const host::RecordWindow& window) {
        fs::path out = directory_ / name;
        host::Session session(DATA);
        auto recording = out.extension() == ".webp"
                             ? host::record_webp(*session.machine, out, window, size)
                             : host::record_gif(*session.machine, out, window, size);
        EXPECT_TRUE(recording) << (recording ? "" : host::fault_lines(recording.fault()));
        return out;
    }
    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline fs::path directory_;
};

// Moments well inside the holds of the cards and the scenes: the screen is the same a few
// centiseconds either side, so the GIF's rounding to centiseconds cannot matter.
constexpr double MOMENTS[] = {2.0, 6.5, 9.6, 18.0, 31.0, 36.5, 45.0, 49.0, 58.0};

TEST_F(RecordTest, WholeGifShowsTheScreenOfEachMomentEndsOnTheLastFrameAndLastsThePresentation) {
    // A check of the test's own ground: were the screen changing within 0.03 s of a moment, a
    // difference found later could be mere rounding of times.
    for (double at : MOMENTS) {
        ASSERT_EQ(screen_at(at - 0.03), screen_at(at + 0.03)) << "no steady screen at " << at;
    }
    fs::path out = record("whole.gif", {640, 480}, {});
    std::vector<long> moments_cs;
    for (double at : MOMENTS) moments_cs.push_back(std::lround(at * 100));
    DecodedGif gif = decode(out, moments_cs);
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_TRUE(gif.loops_forever);
    EXPECT_NEAR(gif.length_cs(), presentation_seconds() * 100, 1.0);
    EXPECT_GT(gif.delays_cs.size(), 50u);
    for (size_t i = 0; i < gif.delays_cs.size(); ++i)
        EXPECT_GE(gif.delays_cs[i], host::MIN_GIF_DELAY_CS) << "frame " << i;
    // The first frame is drawn with the global table, and the palette changes on the way make at
    // least one later frame bring its own.
    EXPECT_FALSE(gif.local_tables.front());
    EXPECT_TRUE(std::count(gif.local_tables.begin(), gif.local_tables.end(), true) > 0);
    // 76800 pixels are a quarter of the canvas: at least one frame must cover less, as happens
    // when only the changed rectangle is stored.
    EXPECT_TRUE(std::any_of(gif.areas.begin(), gif.areas.end(), [](GifWord area) {
        return area < 640 * 480 / 4;
    })) << "no frame was trimmed";
    // At 640x480 the rows blend where they meet: each moment is the sharp-scaled screen.
    ASSERT_EQ(gif.canvases.size(), std::size(MOMENTS));
    for (size_t i = 0; i < std::size(MOMENTS); ++i) {
        EXPECT_EQ(gif.canvases[i], scaled(screen_at(MOMENTS[i]), {640, 480}))
            << "at " << MOMENTS[i] << " s";
    }
    // The last screen's blends make more colours than a GIF frame holds: the few
    // pixels of the least used take the nearest of the rest.
    const std::vector<uint32_t> last = scaled(screen_at(1000), {640, 480});
    // This makes sure that the last screen really has too many colours for one table; without that
    // the tolerance below would hide a true difference.
    ASSERT_GT(std::set<uint32_t>(last.begin(), last.end()).size(), 256u);
    ASSERT_EQ(gif.last_canvas.size(), last.size());
    size_t differing = 0;
    for (size_t i = 0; i < last.size(); ++i) differing += last[i] != gif.last_canvas[i];
    EXPECT_LT(differing, last.size() / 1000);
}

TEST_F(RecordTest, WholeWebpShowsTheSharpScaledScreenOfEachMomentAndLastsThePresentation) {
    DecodedWebp webp = decode_webp(record("whole.webp", {640, 480}, {}));
    EXPECT_EQ(webp.width, 640);
    EXPECT_EQ(webp.height, 480);
    EXPECT_EQ(webp.loops, 0u);
    ASSERT_GT(webp.canvases.size(), 50u);
    EXPECT_NEAR(webp.ends_ms.back(), presentation_seconds() * 1000, 1.0);
    int start_ms = 0;
    for (size_t i = 0; i < webp.ends_ms.size(); ++i) {
        EXPECT_GE(webp.ends_ms[i] - start_ms, host::MIN_WEBP_DURATION_MS) << "frame " << i;
        start_ms = webp.ends_ms[i];
    }
    for (double at : MOMENTS) {
        EXPECT_EQ(webp.at(std::lround(at * 1000)), scaled(screen_at(at), {640, 480}))
            << "at " << at << " s";
    }
    EXPECT_EQ(webp.canvases.back(), scaled(screen_at(1000), {640, 480}));
}

TEST_F(RecordTest, WindowLastsFromFromToToAndScaleEnlargesEachPixel) {
    struct Case {
        host::OutputSize size;
        double from, to;
        double look_at;    // seconds into the presentation
        int across, down;  // whole blocks that make the size exactly, if any
    };
    // In the first row the look is at 24 s of a recording begun at 20, thus 400 cs into the GIF.
    // 960x720 enlarges by 3 and 3.6, not whole, so it has no blocks; 1600 / 320 = 5 and 1200 / 200
    // = 6.
    const Case cases[] = {{{320, 200}, 20.0, 26.5, 24.0, 1, 1},
                          {{640, 400}, 20.0, 26.5, 24.0, 2, 2},
                          {{960, 720}, 44.0, 50.0, 45.0, 0, 0},
                          {{1600, 1200}, 44.0, 46.0, 45.0, 5, 6}};
    for (const Case& c : cases) {
        fs::path out = record("window.gif", c.size, {c.from, c.to});
        DecodedGif gif = decode(out, {std::lround((c.look_at - c.from) * 100)});
        EXPECT_EQ(gif.width, c.size.width);
        EXPECT_EQ(gif.height, c.size.height);
        EXPECT_EQ(gif.length_cs(), std::lround((c.to - c.from) * 100));
        ASSERT_EQ(gif.canvases.size(), 1u);
        const Frame screen = screen_at(c.look_at);
        EXPECT_EQ(gif.canvases[0], scaled(screen, c.size))
            << c.size.width << "x" << c.size.height << " at " << c.look_at;
        // Whole multiples blend nothing: 1600x1200 is exact 5x6 blocks.
        if (c.across > 0) {
            // blocks shares no code with the scaler, so a mistake in the scaler, which could stand
            // on both sides of the comparison above, is caught here.
            EXPECT_EQ(gif.canvases[0], blocks(screen, c.across, c.down));
        }
    }
}

TEST_F(RecordTest, WindowPastTheEndStopsAtTheEnd) {
    const double end = presentation_seconds();
    // The window asks for 40 s, up to 100; the length must be what is left of the presentation
    // after 60 s.
    DecodedGif gif = decode(record("tail.gif", {320, 200}, {60.0, 100.0}));
    EXPECT_NEAR(gif.length_cs(), (end - 60.0) * 100, 1.0);
}

// Screens whose only difference is the colour of value 0, or one pixel.
host::IndexedScreen plain(uint32_t colour) {
    // Pixels at value 0 take the given colour, so the top left pixel of a decoded canvas is enough
    // to tell one of these screens from another.
    host::IndexedScreen screen;
    screen.colours.fill(machine::pack_rgba(0, 0, 0));
    screen.colours[0] = colour;
    screen.colours[1] = machine::pack_rgba(255, 255, 255);
    return screen;
}

// Runs the timing rules through a real GIF: the delays giflib reads back must follow them, and
// each frame must hold the right screen.
TEST_F(RecordTest, ShortScreensGiveWayToTheNextAndTimingStaysExact) {
    struct Shown {
        double at_cs;
        int screen;
    };
    struct Case {
        const char* what;
        std::vector<Shown> shown;
        int drawn_at_end;  // the screen drawn at the very end, or -1
        double end_cs;
        std::vector<int> delays_cs;
        std::vector<int> screens;  // which screen each frame shows
    };
    // Screens shorter than 2 cs give way. One shown from 19 to 20 is left out and the frame before
    // it lasts on to 20. One drawn at 20 itself gets 18 to 20, which cuts the frame before it to
    // 8.
    const Case cases[] = {
        {"long enough", {{0, 0}, {10, 1}, {30, 2}}, -1, 50, {10, 20, 20}, {0, 1, 2}},
        {"first too short", {{0, 0}, {1, 1}, {10, 2}}, -1, 20, {10, 10}, {1, 2}},
        // a 70 Hz fade: ends round to 0, 1, 3, 4, 6, 7, 9 and 10 cs
        {"fade",
         {{0, 0},
          {100 / 70.0, 1},
          {200 / 70.0, 2},
          {300 / 70.0, 3},
          {400 / 70.0, 4},
          {500 / 70.0, 5},
          {600 / 70.0, 6}},
         -1,
         10,
         {3, 3, 4},
         {1, 3, 5}},
        {"flash undone", {{0, 0}, {10, 1}, {11, 0}}, -1, 20, {20}, {0}},
        {"last too short", {{0, 0}, {10, 1}, {19, 2}}, -1, 20, {10, 10}, {0, 1}},
        {"drawn at the end", {{0, 0}, {10, 1}}, 2, 20, {10, 8, 2}, {0, 1, 2}},
        {"drawn at the end, after a short one", {{0, 0}, {19, 1}}, 2, 20, {18, 2}, {0, 2}},
    };
    const uint32_t colours[] = {machine::pack_rgba(10, 0, 0), machine::pack_rgba(20, 0, 0),
                                machine::pack_rgba(30, 0, 0), machine::pack_rgba(40, 0, 0),
                                machine::pack_rgba(50, 0, 0), machine::pack_rgba(60, 0, 0),
                                machine::pack_rgba(70, 0, 0)};
    for (const Case& c : cases) {
        fs::path out = directory_ / "timing.gif";
        host::AnimatedGif gif;
        ASSERT_TRUE(gif.open(out, {320, 200}));
        auto cycles = [](double cs) { return static_cast<Cycles>(cs * machine::PIT_HZ / 100); };
        for (const Shown& shown : c.shown)
            gif.show(plain(colours[shown.screen]), cycles(shown.at_cs));
        if (c.drawn_at_end >= 0) gif.show_last(plain(colours[c.drawn_at_end]), cycles(c.end_cs));
        auto finished = gif.finish(cycles(c.end_cs));
        ASSERT_TRUE(finished) << finished.fault();

        // The delays become frame starts: 10, 8, 2 give 0, 10, 18. decode counts a start as part
        // of the frame it opens, so each moment picks one frame.
        std::vector<long> starts;
        long start = 0;
        for (int delay : c.delays_cs) {
            starts.push_back(start);
            start += delay;
        }
        DecodedGif decoded = decode(out, starts);
        EXPECT_EQ(decoded.delays_cs, c.delays_cs) << c.what;
        ASSERT_EQ(decoded.canvases.size(), c.screens.size()) << c.what;
        for (size_t i = 0; i < c.screens.size(); ++i)
            EXPECT_EQ(decoded.canvases[i][0], colours[c.screens[i]]) << c.what << ", frame " << i;
    }
}

// Only the rows that show a changed screen row are enlarged again; the frames must
// still compose the whole screen at sizes where rows blend.
TEST_F(RecordTest, EveryFrameComposesTheWholeScreenWhereverItChanged) {
    host::IndexedScreen base = plain(machine::pack_rgba(0, 0, 80));
    // Value 1 appears only in row 50, at every seventh pixel, so a change of colour 1 alters that
    // row and no other.
    for (int x = 0; x < 320; x += 7) base.values[50 * 320 + x] = 1;
    std::vector<host::IndexedScreen> screens = {base};
    auto changed = [&](auto change) {
        host::IndexedScreen next = screens.back();
        change(next);
        screens.push_back(next);
    };
    changed([](host::IndexedScreen& s) { s.values[0] = 2; });                // top row
    changed([](host::IndexedScreen& s) { s.values[199 * 320 + 319] = 3; });  // last pixel
    changed([](host::IndexedScreen& s) { s.values[99 * 320 + 160] = 4; });   // one mid pixel
    changed([](host::IndexedScreen& s) { s.colours[1] = machine::pack_rgba(200, 0, 0); });
    // This pixel is 0 already. The screen is the same as the one before, and its moment must still
    // show the right canvas though nothing new is drawn.
    changed([](host::IndexedScreen& s) { s.values[100 * 320 + 160] = 0; });  // no change
    changed([](host::IndexedScreen& s) { s.colours[0] = machine::pack_rgba(9, 9, 9); });
    // Colours 2 to 4 are set in every screen, also in those that do not use them yet. The first
    // three changes then touch one pixel each and leave the colours alone.
    for (host::IndexedScreen& screen : screens) {
        screen.colours[2] = machine::pack_rgba(0, 255, 0);
        screen.colours[3] = machine::pack_rgba(255, 255, 0);
        screen.colours[4] = machine::pack_rgba(0, 255, 255);
    }
    // 1000x750 enlarges by 3.125 and 3.75, 640x480 by 2 and 2.4, so in both an output row can mix
    // two screen rows. A change to one screen row then has to reach the blended rows beside it.
    for (const host::OutputSize size : {host::OutputSize{1000, 750}, host::OutputSize{640, 480}}) {
        SCOPED_TRACE(size.width);
        const fs::path out = directory_ / "composed.gif";
        host::AnimatedGif gif;
        ASSERT_TRUE(gif.open(out, size));
        std::vector<long> moments;
        for (size_t i = 0; i < screens.size(); ++i) {
            gif.show(screens[i], static_cast<Cycles>(i) * machine::PIT_HZ / 10);
            // The middle of each 10 cs frame, where rounding cannot pick a neighbour.
            moments.push_back(static_cast<long>(i) * 10 + 5);
        }
        auto finished = gif.finish(static_cast<Cycles>(screens.size()) * machine::PIT_HZ / 10);
        ASSERT_TRUE(finished) << finished.fault();
        const DecodedGif decoded = decode(out, moments);
        ASSERT_EQ(decoded.canvases.size(), screens.size());
        host::ScreenScaler scaler(size);
        for (size_t i = 0; i < screens.size(); ++i) {
            Frame rgba;
            screens[i].render(rgba);
            // want views the result of this call, so it is compared before the scaler is used
            // again.
            const std::span<const uint32_t> want = scaler.scale(rgba);
            EXPECT_TRUE(std::equal(want.begin(), want.end(), decoded.canvases[i].begin(),
                                   decoded.canvases[i].end()))
                << "screen " << i;
        }
    }
}

TEST_F(RecordTest, FramesAreTrimmedToTheChangeAndCarryColoursOnlyWhenTheyDiffer) {
    fs::path out = directory_ / "trim.gif";
    host::IndexedScreen first = plain(machine::pack_rgba(0, 0, 0));
    host::IndexedScreen dot = first;
    dot.values[7 * 320 + 5] = 1;
    dot.values[9 * 320 + 12] = 1;
    host::IndexedScreen recoloured = dot;
    recoloured.colours[1] = machine::pack_rgba(255, 0, 0);
    host::AnimatedGif gif;
    ASSERT_TRUE(gif.open(out, {640, 400}));
    gif.show(first, 0);
    gif.show(dot, machine::PIT_HZ);
    gif.show(recoloured, 2 * machine::PIT_HZ);
    auto finished = gif.finish(3 * machine::PIT_HZ);
    ASSERT_TRUE(finished) << finished.fault();

    int status = 0;
    GifFileType* decoded = DGifOpenFileName(out.c_str(), &status);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(DGifSlurp(decoded), GIF_OK);
    ASSERT_EQ(decoded->ImageCount, 3);
    struct Expected {
        int left, top, width, height;
        bool local;
    };
    // The dots are at (5, 7) and (12, 9). At twice the size their rectangle runs from 10 to (12 +
    // 1) * 2 = 26 across and from 14 to (9 + 1) * 2 = 20 down: 16 by 6. The third frame has the
    // same rectangle, since only the colour of the dots changed, and needs a table of its own for
    // the red.
    const Expected expected[] = {
        {0, 0, 640, 400, false}, {10, 14, 16, 6, false}, {10, 14, 16, 6, true}};
    for (int i = 0; i < 3; ++i) {
        const GifImageDesc& area = decoded->SavedImages[i].ImageDesc;
        EXPECT_EQ(area.Left, expected[i].left) << "frame " << i;
        EXPECT_EQ(area.Top, expected[i].top) << "frame " << i;
        EXPECT_EQ(area.Width, expected[i].width) << "frame " << i;
        EXPECT_EQ(area.Height, expected[i].height) << "frame " << i;
        EXPECT_EQ(area.ColorMap != nullptr, expected[i].local) << "frame " << i;
    }
    DGifCloseFile(decoded, nullptr);
}

using testing_support::read_png;

TEST_F(RecordTest, PngFramesAreEverySixtiethOfTheWindow) {
    fs::path frames = directory_ / "frames";
    host::Session session(DATA);
    auto count =
        host::record_png_frames(*session.machine, frames, "frame", {47.0, 47.5}, {640, 480});
    ASSERT_TRUE(count) << host::fault_lines(count.fault());
    // Half a second at 60 frames a second; number 29 is the last and shows 47 + 29 / 60 s.
    EXPECT_EQ(*count, 30);
    EXPECT_EQ(std::distance(fs::directory_iterator(frames), fs::directory_iterator()), 30);
    int width = 0, height = 0;
    std::vector<uint32_t> last = read_png(frames / "frame-00029.png", width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(last, scaled(screen_at(47.0 + 29 / 60.0), {640, 480}));
}

TEST_F(RecordTest, PngFramesThatCannotAllBeWrittenTakeAwayTheOnesTheyAdded) {
    // Frame 3 cannot be written; frame 1 is an earlier recording's, written over.
    fs::path frames = directory_ / "blocked-frames";
    // A directory with the frame's name: no file can be written there.
    fs::create_directories(frames / "f-00003.png");
    std::ofstream(frames / "f-00001.png") << "earlier";
    host::Session session(DATA);
    auto count = host::record_png_frames(*session.machine, frames, "f", {47.0, 47.5}, {320, 200});
    ASSERT_FALSE(count);
    ASSERT_EQ(count.fault().size(), 1u);
    EXPECT_EQ(count.fault()[0].path, (frames / "f-00003.png").string());
    // Frames 0, 1 and 2 were written before the failure. Frame 1 replaced an earlier file, so it
    // is neither counted among the two nor removed.
    EXPECT_TRUE(count.fault()[0].message.ends_with("; the 2 frames written before it were removed"))
        << count.fault()[0].message;
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(frames))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"f-00001.png", "f-00003.png"}));
}

TEST_F(RecordTest, PngFramesOfAWindowToTheEndCloseOnTheLastFrame) {
    fs::path frames = directory_ / "tail-frames";
    const double from = 63.2;
    host::Session session(DATA);
    auto count = host::record_png_frames(*session.machine, frames, "f", {from, 80.0}, {320, 200});
    ASSERT_TRUE(count) << host::fault_lines(count.fault());
    // Every sixtieth before the end, and one more for the screen drawn at the end.
    EXPECT_EQ(*count, static_cast<long>(std::ceil((presentation_seconds() - from) * 60)) + 1);
    char name[32];
    std::snprintf(name, sizeof name, "f-%05ld.png", *count - 1);
    int width = 0, height = 0;
    std::vector<uint32_t> last = read_png(frames / name, width, height);
    Frame final_screen = screen_at(1000);
    EXPECT_TRUE(std::equal(final_screen.begin(), final_screen.end(), last.begin()));
}

// Writes a program at `path` that stands in for ffmpeg: it keeps its arguments in
// `path`.args, one a line, and runs `body` (shell) with $last the file named last, less
// any "file:" before it.
fs::path fake_ffmpeg(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    // The empty loop over the arguments leaves the last of them in $last, and ${last#file:} takes
    // the prefix off. $0 is the script's own path, so the list lands beside it and each run
    // replaces the one before.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"
                        << "for last; do :; done\nlast=${last#file:}\n"
                        << body;
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// Keeps its standard input in the file named last.
const std::string KEEP_INPUT = "cat > \"$last\"\n";

std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Keeps its standard input in the file named last and what it reads on descriptor 3,
// if anything, beside it in $last.side.
const std::string KEEP_BOTH_INPUTS =
    "if [ -e /dev/fd/3 ]; then cat <&3 > \"$last.side\"; fi\n"
    "cat > \"$last\"\n";

TEST_F(RecordTest, VideoGetsEachScreenOnceAsRawRgbaWithTheCaptionsBeside) {
    fs::path fake = fake_ffmpeg(directory_ / "fake-ffmpeg", KEEP_BOTH_INPUTS);
    // ffmpeg takes a name with ':' in it for a protocol unless it starts "file:".
    for (const char* name : {"video.mp4", "pipe:1.mp4"}) {
        fs::path out = directory_ / name;
        // The first card's fade and hold, and the first caption.
        auto recording =
            record_video(fake, out, {10.0, 12.0}, {.size = {320, 200}, .vtt_file = true});
        ASSERT_TRUE(recording) << name;
        EXPECT_EQ(recording->frames, 120);
        EXPECT_GT(recording->changes, 2);
        EXPECT_LT(recording->changes, 60) << "a still screen is handed over once";
        EXPECT_EQ(recording->captions, 1);
        std::vector<uint8_t> fed = file_bytes(out);
        // Raw RGBA takes four bytes a pixel: 256000 for each screen handed over, with nothing
        // between them.
        ASSERT_EQ(fed.size(), static_cast<size_t>(recording->changes) * 320 * 200 * 4) << name;
        // The first screen is that of the window's start; the last is handed over again
        // at the last frame.
        Frame first = screen_at(10.0), last = screen_at(12.0 - 1 / 60.0);
        EXPECT_EQ(std::memcmp(fed.data(), first.data(), sizeof first), 0);
        EXPECT_EQ(std::memcmp(fed.data() + fed.size() - sizeof last, last.data(), sizeof last), 0);
        std::ifstream args_file(fake.string() + ".args");
        std::vector<std::string> args;
        for (std::string arg; std::getline(args_file, arg);) args.push_back(arg);
        // ffmpeg writes a temporary beside the target, of the same extension.
        const std::string temporary =
            "file:" + (directory_ / ("." + out.stem().string() + host::TEMPORARY_MARK)).string();
        EXPECT_EQ(args.back().substr(0, temporary.size()), temporary) << name;
        EXPECT_TRUE(args.back().ends_with(".mp4")) << name;
        for (const char* expected : {"+faststart", "mov_text", "pipe:3", "yuv420p"})
            EXPECT_NE(std::find(args.begin(), args.end(), expected), args.end()) << expected;
        // The caption comes at 11.233 s, which is 1.233 s into the window, and its end is cut to
        // the window's at 2 s.
        const std::string vtt =
            "WEBVTT\n\n00:00:01.233 --> 00:00:02.000\nThe long night was drawing to its end\n";
        // substr(5) drops file: from the argument. The script saved the captions beside the
        // temporary, so they are looked for under its name and not the target's.
        EXPECT_EQ(file_bytes(args.back().substr(5) + ".side"),
                  std::vector<uint8_t>(vtt.begin(), vtt.end()));
        std::vector<uint8_t> vtt_file = file_bytes(fs::path(out).replace_extension(".vtt"));
        EXPECT_EQ(std::string(vtt_file.begin(), vtt_file.end()), vtt);
    }
}

TEST_F(RecordTest, BurntSubtitlesAreDrawnUnderThePictureWhileTheCaptionShows) {
    fs::path fake = fake_ffmpeg(directory_ / "fake-ffmpeg", KEEP_INPUT);
    const host::OutputSize size{640, 480};
    std::vector<uint8_t> fed[2];
    int i = 0;
    // Two recordings that differ in the subtitles alone; the bytes of each are kept before the
    // next writes over the same file.
    for (host::VideoSubtitles subtitles :
         {host::VideoSubtitles::None, host::VideoSubtitles::Burn}) {
        fs::path out = directory_ / "burn.mp4";
        ASSERT_TRUE(record_video(fake, out, {11.0, 12.0}, {.size = size, .subtitles = subtitles}));
        fed[i++] = file_bytes(out);
    }
    // Both runs must hand over the same number of screens, or the comparison byte by byte would
    // set different screens against each other.
    ASSERT_EQ(fed[0].size(), fed[1].size());
    const size_t row_bytes = size.width * 4;
    const size_t picture_bytes = row_bytes * size.height;
    // The caption may touch rows from 480 * 184 / 200 = 441 down. The script's file holds whole
    // screens one after another, so the remainder by picture_bytes is the place within a screen.
    const size_t band = row_bytes * (size.height * 184 / 200);
    size_t differing = 0;
    for (size_t at = 0; at < fed[0].size(); ++at) {
        if (fed[0][at] == fed[1][at]) continue;
        ++differing;
        ASSERT_GE(at % picture_bytes, band) << "drawn over the picture";
    }
    EXPECT_GT(differing, 1000u);
    // Before the caption (11.233 s) the first screen has none.
    EXPECT_EQ(std::memcmp(fed[0].data(), fed[1].data(), picture_bytes), 0);
}

TEST_F(RecordTest, FfmpegChildPassesOnTheFramesItReportsWritten) {
    // The script reports on descriptor 4 in ffmpeg's key=value form, amid lines that the child
    // must pass over.
    fs::path fake = fake_ffmpeg(directory_ / "progress-ffmpeg",
                                "printf 'fps=0\\nframe=7\\nprogress=end\\n' >&4\n"
                                "cat > \"$last\"\n");
    const fs::path out = directory_ / "progress.bin";
    // Atomic, since the report may come from another thread; -1 stands for no report at all.
    std::atomic<long> reported{-1};
    host::FfmpegChild child;
    auto started =
        child.start(fake, {"file:" + out.string()}, "", [&](long frames) { reported = frames; });
    ASSERT_TRUE(started) << started.fault();
    EXPECT_TRUE(child.write("abc", 3));
    // The script's cat runs until its input closes, so finish has to close it before waiting. The
    // value is the exit status.
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(reported, 7);
    EXPECT_EQ(file_bytes(out), (std::vector<uint8_t>{'a', 'b', 'c'}));
    std::ifstream args(fake.string() + ".args");
    std::string first;
    std::getline(args, first);
    EXPECT_EQ(first, "-nostats");
}

TEST_F(RecordTest, VideoThatFfmpegFailsToFinishLeavesTheTargetAsItWas) {
    // A directory of its own lets the test list all that is left. The script writes something and
    // then fails, so there is a partial file to clear away.
    fs::path fake =
        fake_ffmpeg(directory_ / "failing" / "ffmpeg", "echo partial > \"$last\"\nexit 1\n");
    fs::path out = directory_ / "failing" / "failed.mp4";
    std::ofstream(out) << "old";
    host::Session session(DATA);
    std::ostringstream progress;
    auto recording = host::record_video(*session.machine, fake, out, {10.0, 11.0}, {}, progress);
    ASSERT_FALSE(recording);
    EXPECT_EQ(host::fault_lines(recording.fault()),
              "record: ffmpeg could not write " + out.string() + " (exit status 1)\n");
    EXPECT_EQ(file_bytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // What ffmpeg wrote went to the temporary, which is gone.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(out.parent_path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"failed.mp4", "ffmpeg", "ffmpeg.args"}));
}

// The names of the top-level boxes of an MP4 file, in order.
std::vector<std::string> mp4_boxes(const fs::path& path) {
    std::vector<uint8_t> bytes = file_bytes(path);
    std::vector<std::string> boxes;
    size_t at = 0;
    // A box starts with its whole size in four bytes, the highest first, and a name of four
    // letters. Adding the size leads to the next box, so the contents are never read.
    while (at + 8 <= bytes.size()) {
        uint64_t size =
            uint64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        boxes.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        // Size 1 says that the true size is in the eight bytes after the name.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = size << 8 | bytes[at + 8 + i];
        }
        // A size below the header's own 8 bytes, such as 0 for a box that runs to the end of the
        // file, would not move past the header; the walk stops with that box as the last.
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

TEST_F(RecordTest, VideoThroughFfmpegIs4To3InSquarePixelsAt60FpsWithSubtitlesAndFastStart) {
    const std::string ffmpeg = host::find_on_path("ffmpeg");
    SKIP_UNLESS_TOOL(!ffmpeg.empty() && !host::find_on_path("ffprobe").empty(),
                     "ffmpeg is not installed");
    fs::path out = directory_ / "real.mp4";
    // A second of scene 1 in which the first caption comes, at the default size.
    auto recording = record_video(ffmpeg, out, {11.0, 12.0}, {});
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->frames, 60);
    testing_support::ProcessResult probe = testing_support::run_command(
        "ffprobe -v error -select_streams v -count_frames -show_entries "
        "stream=width,height,sample_aspect_ratio,display_aspect_ratio,pix_fmt,nb_read_frames "
        "-of csv=p=0 " +
        out.string());
    EXPECT_EQ(probe.out, "1440,1080,1:1,4:3,yuv420p,60\n");
    probe = testing_support::run_command(
        "ffprobe -v error -select_streams s -show_entries stream=codec_name -of csv=p=0 " +
        out.string());
    EXPECT_EQ(probe.out, "mov_text\n");
    std::vector<std::string> boxes = mp4_boxes(out);
    auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(mdat, boxes.end());
    // Were moov missing, find would give the end of the list, which is not before mdat, so the
    // check fails then too.
    EXPECT_LT(moov, mdat) << "the index comes first, so that playing can start at once";
    // Its last frame, decoded, is the scaled screen of that moment but for the loss.
    fs::path last = directory_ / "last.rgba";
    // A frame lasts about 0.0167 s, so a start 0.02 s before the end leaves only the last frame to
    // come.
    ASSERT_EQ(
        testing_support::run_command("ffmpeg -v error -sseof -0.02 -i " + out.string() +
                                     " -frames:v 1 -f rawvideo -pix_fmt rgba -y " + last.string())
            .status,
        0);
    std::vector<uint8_t> decoded = file_bytes(last);
    ASSERT_EQ(decoded.size(), 1440u * 1080 * 4);
    std::vector<uint32_t> expected = scaled(screen_at(11.0 + 59.0 / 60), {1440, 1080});
    double error = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto want = machine::unpack_rgba(expected[i]);
        // Alpha is left out. The mean is over three components a pixel, and less than 3 of 255 is
        // allowed for the encoder's loss and the halved colour resolution of yuv420p.
        for (int c = 0; c < 3; ++c) error += std::abs(decoded[i * 4 + c] - want[c]);
    }
    EXPECT_LT(error / (expected.size() * 3.0), 3.0) << "mean error per component";
}

TEST_F(RecordTest, CommandRefusesWhatItCannotDoInOneLine) {
    const std::string tool = std::string(INTRO_TOOL_PATH) + " record ";
    const std::string data = " --data " + DATA;
    const std::string dir = directory_.string();
    struct Case {
        std::string args;
        int status;  // 2 for a usage error, 1 for what the files or the machine refuse
        std::string message;
    };
    std::ofstream(directory_ / "plain-file") << "not a directory\n";
    const std::string usage = "intro-tool record: ";
    // Each message is the start of the expected line; where it breaks off, the system's own words
    // or a list of choices may follow. 3000x2250 is 4:3 and even, so it is refused for being too
    // large.
    const Case cases[] = {
        {dir + "/no/such/dir/out.gif", 1, dir + "/no/such/dir/out.gif: cannot be written: "},
        {"f.png --frames " + dir + "/plain-file/frames", 1,
         dir + "/plain-file/frames: cannot be made: "},
        {dir + "/out.mp4", 1, "record: " + dir + "/out.mp4 needs ffmpeg, which is not installed"},
        {dir + "/out.gif --from 5 --to 3", 2, usage + "--to must be later than --from"},
        {dir + "/out.gif --from 70", 2, usage + "--from: 70 is past the end of the presentation"},
        {dir + "/out.png", 2, usage + dir + "/out.png is a PNG: say where its frames go"},
        {dir + "/out.txt", 2,
         usage + "out: " + dir + "/out.txt must end in .gif, .webp, .mp4, .mkv, .webm or .png"},
        {dir + "/out.gif --size 640x400", 2, usage + "--size 640x400 is not 4:3 with an even"},
        {dir + "/out.gif --size 1441x1081", 2, usage + "--size 1441x1081 is not 4:3"},
        {dir + "/out.gif --size 3000x2250", 2, usage + "--size 3000x2250 is not 4:3"},
        {dir + "/out.gif --size 640", 2, usage + "--size is pixels across and down, as 640x480"},
        {dir + "/out.gif --aspect stored --size 640x480", 2,
         usage + "--size 640x480 is not a whole multiple of 320x200"},
        {dir + "/out.gif --aspect 16:9", 2, usage + "--aspect: 4:3 or stored, not 16:9;"},
        {dir + "/out.gif --size 640x480 --scale 2", 2, usage + "--size excludes --scale"},
        {dir + "/out.gif --vtt", 2, usage + "--subtitles and --vtt are for a video, not"},
        {dir + "/out.mp4 --subtitles loud", 2,
         usage + "--subtitles: track, burn or none, not loud;"},
        {dir + "/out.gif --frames " + dir, 2, usage + "--frames names PNG files after"},
        {dir + "/out.gif --scale 9", 2, usage + "--scale: \"9\" is not a whole number from 1 to 8"},
        {dir + "/out.gif --scale 0", 2, usage + "--scale: \"0\" is not a whole number from 1 to 8"},
        {dir + "/out.gif --from -1", 2, usage + "--from: -1 is before the start"},
        {dir + "/out.gif --from nan", 2, usage + "--from: nan is not a number of seconds"},
        {dir + "/out.gif --from 1e300", 2, usage + "--from: 1e300 is past the end"},
    };
    for (const Case& c : cases) {
        // PATH names a directory that the suite does not make, so ffmpeg is not found even where
        // it is installed. The tool itself is run by its path and does not need PATH.
        testing_support::ProcessResult result = testing_support::run_command(
            "PATH=" + dir + "/empty " + tool + c.args + data + " 2>&1");
        EXPECT_EQ(result.status, c.status) << c.args;
        // rfind from 0 can match only at the start, so the message must open the output.
        EXPECT_EQ(result.out.rfind(c.message, 0), 0u) << c.args << "\n" << result.out;
        EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
    }
    EXPECT_FALSE(fs::exists(directory_ / "out.gif"));
}

TEST_F(RecordTest, CommandWithBrokenDataLeavesTheOutputAsItWas) {
    const fs::path data = directory_ / "no-font";
    // A copy, so that removing the font does not touch the data the other tests read.
    fs::copy(DATA, data);
    fs::remove(data / "opfont.fnt");
    const fs::path bin = directory_ / "bin";
    // With a working script on PATH the video row gets past the search for ffmpeg, so the missing
    // font is what it fails on. The old PATH stays behind it because the script calls cat.
    fake_ffmpeg(bin / "ffmpeg", KEEP_INPUT);
    const std::string dir = directory_.string();
    struct Case {
        std::string args;
        fs::path kept;  // a file there before, which must stay as it was
        fs::path not_made;
    };
    const Case cases[] = {
        {dir + "/kept.gif", directory_ / "kept.gif", {}},
        {dir + "/kept.mp4", directory_ / "kept.mp4", {}},
        {"f.png --frames " + dir + "/new-frames", {}, directory_ / "new-frames"},
    };
    for (const Case& c : cases) {
        // An earlier recording in the output's place: if the recorder emptied its output file
        // before it had read the data, this text would be lost.
        if (!c.kept.empty()) std::ofstream(c.kept) << "a good recording\n";
        testing_support::ProcessResult result = testing_support::run_command(
            "PATH=" + bin.string() + ":$PATH " + INTRO_TOOL_PATH + " record " + c.args +
            " --data " + data.string() + " 2>&1");
        EXPECT_NE(result.status, 0) << c.args;
        EXPECT_EQ(result.out, (data / "opfont.fnt").string() +
                                  ": cannot be opened: No such file or directory\n")
            << c.args;
        if (!c.kept.empty()) {
            std::ifstream in(c.kept);
            std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, "a good recording\n") << c.args;
        }
        if (!c.not_made.empty()) {
            EXPECT_FALSE(fs::exists(c.not_made)) << c.args;
        }
    }
}

}  // namespace

namespace {

// A summary's speed keeps two figures below ten times real time: a slow recording is
// never rounded up to 1x, nor a fast one printed with figures that mean nothing.
TEST(RecordPaths, SummarySpeedKeepsTwoFiguresBelowTen) {
    // 9.94 stays below ten and keeps a decimal; 9.96 would round to 10.0, so it is printed without
    // one, as 10. Leading zeros are not figures: 0.0042 keeps its 4 and 2.
    const std::pair<double, const char*> cases[] = {
        {3.5 / 6.0, "0.58"}, {0.5, "0.50"}, {0.0042, "0.0042"}, {0, "0.0"},   {1, "1.0"},
        {3.04, "3.0"},       {9.94, "9.9"}, {9.96, "10"},       {12.4, "12"}, {464.2, "464"},
    };
    for (const auto& [times, text] : cases) EXPECT_EQ(host::speed_text(times), text) << times;
}

// The exports as someone sharing a clip makes them: each row a command line (in a
// directory of its own, DIR), what it must say, and what it must have made.
TEST(RecordPaths, ExportsSayWhatTheyMadeAndMixNothingIn) {
    testing_support::ScratchDirectory place;
    const std::string tool = std::string(INTRO_TOOL_PATH) + " record ";
    // The data option and the joining of standard error are added at the end, so in a row with two
    // commands they apply to the second; the first has to name its data itself.
    auto run = [&](const std::string& args) {
        return testing_support::run_command(tool + args + " --data " + DATA + " 2>&1");
    };
    auto probe = [](const fs::path& video) {
        return testing_support::run_command(
                   "ffprobe -v error -select_streams v -show_entries "
                   "stream=codec_name,width,height,sample_aspect_ratio,display_aspect_ratio -of "
                   "csv=p=0 " +
                   video.string())
            .out;
    };
    // The presentation's length as the refusal of a later moment prints it.
    const std::string refused = run(place.path().string() + "/x.gif --to 1000").out;
    const std::string marker = "which is ";
    const size_t at = refused.find(marker);
    ASSERT_NE(at, std::string::npos) << refused;
    // The 9 is the length of marker: the text is taken from just after it up to the next space. A
    // change to the marker has to change both.
    const std::string length =
        refused.substr(at + marker.size(), refused.find(' ', at + 9) - at - 9);
    const bool ffmpeg =
        !host::find_on_path("ffmpeg").empty() && !host::find_on_path("ffprobe").empty();

    struct Case {
        const char* name;
        std::string args;  // DIR stands for the row's directory
        bool needs_ffmpeg;
        int status;
        std::string said;
        // Looks at what was made in the row's directory; null when the message is check enough.
        std::function<void(const fs::path& dir)> made;
    };
    // From 11 to 11.1 are six frames, 0 to 5, and from 20 to 20.05 are three, so a forced second
    // recording leaves 3 to 5 of the first. Stored 640x400 with pixels of 5:6 shows as 533.3 by
    // 400, which is 4:3. --to must accept the very length that the tool prints.
    const std::vector<Case> cases = {
        {"an extension in capitals", "DIR/clip.MP4 --from 11 --to 12 --scale 1", true, 0,
         "1.000 s at 320x240",
         [&](const fs::path& dir) {
             EXPECT_EQ(probe(dir / "clip.MP4"), "h264,320,240,1:1,4:3\n");
         }},
        {"stored video shows at 4:3", "DIR/stored.mp4 --aspect stored --scale 2 --from 11 --to 12",
         true, 0, "1.000 s at 640x400",
         [&](const fs::path& dir) {
             EXPECT_EQ(probe(dir / "stored.mp4"), "h264,640,400,5:6,4:3\n");
         }},
        {"the length as printed is a moment", "DIR/whole.gif --from 60 --to " + length, false, 0,
         " s at 640x480", nullptr},
        {"frames into a directory of earlier frames",
         "f.png --frames DIR --from 11 --to 11.1 --data " + DATA + " && " + tool +
             "f.png --frames DIR --from 20 --to "
             "20.1 --data " +
             DATA,
         false, 1,
         "holds 6 frames named f-00000.png to f-00005.png already, which this recording would be "
         "mixed with; record into another directory, or give --force to write over them",
         [](const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "f-00006.png")); }},
        {"fewer frames over them, forced",
         "f.png --frames DIR --from 11 --to 11.1 --data " + DATA + " && " + tool +
             "f.png --frames DIR --from 20 --to "
             "20.05 --force --data " +
             DATA,
         false, 0, "f-00003.png to f-00005.png are from an earlier recording, left as they were",
         nullptr},
        {"frames with the subtitles burnt in",
         "f.png --frames DIR/plain --from 12 --to 12.02 --data " + DATA + " && " + tool +
             "f.png --frames DIR/burnt --from 12 --to 12.02 --subtitles burn --data " + DATA,
         false, 0, "record: ",
         [](const fs::path& dir) {
             int width = 0, height = 0;
             const auto plain = read_png(dir / "plain/f-00000.png", width, height);
             const auto burnt = read_png(dir / "burnt/f-00000.png", width, height);
             ASSERT_EQ(plain.size(), burnt.size());
             // The first caption shows at 12 s: its meaning is drawn in the lowest rows.
             size_t changed_above = 0, changed_below = 0;
             // i / width is the image row. The drawing may change rows from 184 down; anything
             // above must match the frame without subtitles.
             for (size_t i = 0; i < plain.size(); ++i) {
                 if (plain[i] == burnt[i]) continue;
                 (i / static_cast<size_t>(width) >= 184 ? changed_below : changed_above)++;
             }
             EXPECT_EQ(changed_above, 0u);
             EXPECT_GT(changed_below, 0u);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Only this row is passed over; the rows that need no ffmpeg still run.
        if (c.needs_ffmpeg && !ffmpeg) {
            std::cout << "[ NOTE ] ffmpeg is not installed: " << c.name << " not tried\n";
            continue;
        }
        // A directory for each row keeps one row's frames from being taken for the earlier
        // recording of another.
        const fs::path dir = place / std::to_string(i);
        fs::create_directories(dir);
        std::string args = c.args;
        // Runs until no DIR is left, since a row of two commands names it more than once.
        for (size_t at_dir; (at_dir = args.find("DIR")) != std::string::npos;)
            args.replace(at_dir, 3, dir.string());
        testing_support::ProcessResult result = run(args);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.said), std::string::npos) << result.out;
        if (c.made) c.made(dir);
    }
}

}  // namespace
