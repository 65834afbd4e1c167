#include "host/record/video_recorder.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <ostream>

#include "host/common/overlay_text.h"
#include "host/common/presentation.h"
#include "host/common/step_trace.h"
#include "host/common/subtitles.h"
#include "host/formats/output_file.h"
#include "host/record/burnt_caption.h"
#include "host/record/ffmpeg_child.h"
#include "host/record/frame_recorder.h"
#include "host/record/output_formats.h"
#include "host/record/screen_changes.h"
#include "host/record/video_arguments.h"

namespace host {

namespace {

using machine::Cycles;

// The first 60 Hz frame of a recording from `from` that shows what is there at `at`.
long first_frame_at(Cycles from, Cycles at) {
    long frame = static_cast<long>((at - from) * RECORD_FRAMES_PER_SECOND / machine::PIT_HZ);
    while (frame_moment(from, frame) < at) ++frame;
    return frame;
}

struct Shown {
    long frame = 0;
    IndexedScreen screen;
};

// The screens of the window, each with the first frame that shows it, and the number
// of frames.
struct Screens {
    std::deque<Shown> shown;
    long frames = 0;
    Cycles end = 0;
};

void show_at(Screens& screens, long frame, const IndexedScreen& screen) {
    if (!screens.shown.empty() && screens.shown.back().frame == frame) {
        screens.shown.back().screen = screen;
    } else {
        screens.shown.push_back({frame, screen});
    }
}

Result<Screens> play_screens(machine::Machine& machine, const RecordWindow& window) {
    Screens screens;
    const Cycles from = window.from();
    std::optional<IndexedScreen> drawn_at_end;
    auto end = play_screen_changes(
        machine, window,
        [&](const IndexedScreen& screen, Cycles at) {
            show_at(screens, first_frame_at(from, at), screen);
        },
        [&](const IndexedScreen& screen, Cycles) { drawn_at_end = screen; });
    if (!end) return std::move(end).fault();
    screens.end = *end;
    // Every 1/60 s before the end, and, for a window that reaches the end, one more
    // frame for the screen drawn there.
    const long before_end = first_frame_at(from, *end);
    const bool reaches_end = window.to() >= machine.now();
    screens.frames = before_end + (reaches_end ? 1 : 0);
    while (!screens.shown.empty() && screens.shown.back().frame >= screens.frames)
        screens.shown.pop_back();
    if (reaches_end && drawn_at_end) show_at(screens, screens.frames - 1, *drawn_at_end);
    // ffmpeg repeats each screen up to the next; the last is handed over again at the
    // last frame so that the video lasts to it.
    if (screens.shown.back().frame != screens.frames - 1)
        screens.shown.push_back({screens.frames - 1, screens.shown.back().screen});
    return screens;
}

std::vector<TimedCaption> captions_within(const std::vector<CaptionCue>& cues,
                                          const RecordWindow& window, Cycles end) {
    std::vector<TimedCaption> captions;
    for (const CaptionCue& cue : cues) {
        const Cycles start = std::max(cue.start, window.from());
        const Cycles stop = std::min(cue.end.value_or(end), end);
        if (start < stop && !cue.english().empty())
            captions.push_back(
                {start - window.from(), stop - window.from(), std::string(cue.english())});
    }
    return captions;
}

// The video and, when asked for, its WebVTT file beside it: made before any work, and
// put in place only once both are complete.
struct Outputs {
    OutputFile video;
    std::optional<OutputFile> vtt;
};

Result<Outputs> open_outputs(const std::string& path, bool with_vtt) {
    const OutputFormat* format = output_format_of(path);
    if (format == nullptr || format->video == nullptr)
        return Fault{path,
                     "cannot be written: a video ends in " + extensions_of_kind(OutputKind::Video)};
    auto video = OutputFile::create(path);
    if (!video) return std::move(video).fault();
    Outputs outputs{std::move(*video), std::nullopt};
    if (with_vtt) {
        auto vtt = OutputFile::create(std::filesystem::path(path).replace_extension(".vtt"));
        if (!vtt) return std::move(vtt).fault();
        outputs.vtt = std::move(*vtt);
    }
    return outputs;
}

Result<void> commit_outputs(Outputs& outputs, const std::string& vtt) {
    HOST_TRY(outputs.video.commit());
    if (outputs.vtt) {
        outputs.vtt->write(vtt.data(), vtt.size());
        HOST_TRY(outputs.vtt->commit());
    }
    return done();
}

// Each screen enlarged, and with the meaning of the caption shown then when they are
// burnt in; false once ffmpeg stopped reading.
bool feed_screens(FfmpegChild& child, const Screens& screens,
                  const std::vector<TimedCaption>& captions, const VideoOptions& options) {
    ScreenScaler scaler(options.size);
    std::optional<OverlayFont> font;
    if (options.subtitles == VideoSubtitles::Burn) font = OverlayFont::from_loaded_font();
    std::vector<uint32_t> picture;
    machine::Frame rgba;
    for (const Shown& shown : screens.shown) {
        shown.screen.render(rgba);
        std::span<const uint32_t> scaled = scaler.scale(rgba);
        if (font) {
            picture.assign(scaled.begin(), scaled.end());
            const Cycles moment = frame_moment(0, shown.frame);
            for (const TimedCaption& caption : captions) {
                if (caption.start <= moment && moment < caption.end)
                    burn_caption(picture, options.size, *font, caption.english);
            }
            scaled = picture;
        }
        if (!child.write(scaled.data(), scaled.size_bytes())) return false;
    }
    return true;
}

FfmpegChild::Progress progress_line(const VideoOptions& options, const std::string& path,
                                    long total, std::ostream& err) {
    if (!options.progress) return {};
    return [&err, &path, total](long frames) {
        err << "\rrecord: " << path << ": frame " << frames << " of " << total << " ("
            << frames * 100 / std::max(total, 1L) << "%)\33[K" << std::flush;
    };
}

// Plays the window and has ffmpeg make the video of it into the outputs' temporary.
Result<VideoRecording> make_video(machine::Machine& machine, const std::string& ffmpeg,
                                  const std::string& path, Outputs& outputs,
                                  const RecordWindow& window, const VideoOptions& options,
                                  std::ostream& err) {
    CaptionWatcher watcher(machine);
    std::optional<Result<Screens>> played;
    {
        WatchSteps watch(watcher);
        played = play_screens(machine, window);
    }
    if (!*played) return std::move(*played).fault();
    const Screens& screens = **played;
    const std::vector<TimedCaption> captions = captions_within(watcher.cues(), window, screens.end);
    const std::string vtt = web_vtt(captions);

    std::vector<long> first_frames;
    for (const Shown& shown : screens.shown) first_frames.push_back(shown.frame);
    const bool track = options.subtitles == VideoSubtitles::Track && !captions.empty();
    const std::vector<std::string> args =
        ffmpeg_arguments({.container = output_format_of(path)->video,
                          .size = options.size,
                          .first_frames = first_frames,
                          .subtitle_track = track,
                          .output = outputs.video.temporary(),
                          .aspect = options.aspect});
    FfmpegChild child;
    HOST_TRY(child.start(ffmpeg, args, track ? vtt : std::string(),
                         progress_line(options, path, screens.frames, err)));
    const bool fed = feed_screens(child, screens, captions, options);
    const int status = child.finish();
    if (options.progress) err << "\r\33[K" << std::flush;
    if (status != 0)
        return Fault{{},
                     "record: ffmpeg could not write " + path + " (exit status " +
                         std::to_string(status) + ")"};
    if (!fed) return Fault{{}, "record: ffmpeg stopped reading the frames for " + path};
    HOST_TRY(commit_outputs(outputs, vtt));
    return VideoRecording{machine::cycles_to_seconds(screens.end - window.from()), screens.frames,
                          static_cast<long>(screens.shown.size()),
                          static_cast<int>(captions.size())};
}

}  // namespace

Result<VideoRecording, Faults> record_video(machine::Machine& machine, const std::string& ffmpeg,
                                            const std::string& path, const RecordWindow& window,
                                            const VideoOptions& options, std::ostream& progress) {
    // ffmpeg writes the temporary, which keeps the target's extension; the target is
    // replaced only by a complete video.
    auto outputs = open_outputs(path, options.vtt_file);
    if (!outputs) return std::move(outputs).fault();
    HOST_TRY(load_presentation());
    return make_video(machine, ffmpeg, path, *outputs, window, options, progress);
}

}  // namespace host
