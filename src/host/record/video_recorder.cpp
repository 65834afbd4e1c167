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
#include "host/record/ffmpeg_child.h"
#include "host/record/frame_recorder.h"
#include "host/record/screen_changes.h"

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

std::optional<Screens> play_screens(machine::Machine& machine, const RecordWindow& window,
                                    std::ostream& err) {
    Screens screens;
    const Cycles from = window.from();
    std::optional<IndexedScreen> drawn_at_end;
    auto end = play_screen_changes(
        machine, window,
        [&](const IndexedScreen& screen, Cycles at) {
            show_at(screens, first_frame_at(from, at), screen);
        },
        [&](const IndexedScreen& screen, Cycles) { drawn_at_end = screen; }, err);
    if (!end) return std::nullopt;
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

// The frame of each screen handed over as its presentation time: screens arrive
// numbered N = 0, 1, 2... and each is shown from its own frame on, which is N plus
// the frames that no screen changed before it.
std::string presentation_times(const std::deque<Shown>& shown) {
    std::vector<std::string> gaps;
    for (size_t n = 1; n < shown.size(); ++n) {
        const long skipped = shown[n].frame - shown[n - 1].frame - 1;
        if (skipped > 0) {
            std::string gap = "gte(N,";
            gaps.push_back(
                gap.append(std::to_string(n)).append(")*").append(std::to_string(skipped)));
        }
    }
    std::string expression = "setpts='(N";
    if (!gaps.empty()) expression.append("+").append(grouped_sum(gaps));
    return expression.append(")/(60*TB)'");
}

struct Container {
    const char* extension;
    std::vector<std::string> video;  // the encoder and its settings
    const char* subtitles;           // the subtitle codec
};

const Container CONTAINERS[] = {
    {".mp4", {"-c:v", "libx264", "-preset", "superfast", "-movflags", "+faststart"}, "mov_text"},
    {".mkv", {"-c:v", "libx264", "-preset", "superfast"}, "srt"},
    {".webm",
     {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-crf", "30",
      "-b:v", "0"},
     "webvtt"},
};

std::string vtt_time(Cycles cycles) {
    const long ms = static_cast<long>((cycles * 1000 + machine::PIT_HZ / 2) / machine::PIT_HZ);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
}

// The English meaning under the picture, in the black band where the captions stand.
void burn_caption(std::span<uint32_t> picture, OutputSize size, const OverlayFont& font,
                  std::string_view english) {
    const int scale = std::max(1, size.height / 360);
    const int x = (size.width - OverlayFont::text_width(english, scale)) / 2;
    const int y = size.height * 184 / machine::SCREEN_HEIGHT;
    font.draw({picture, size.width, size.height, size.width}, x, y, english, scale,
              machine::pack_rgba(255, 255, 255), machine::pack_rgba(0, 0, 0));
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

std::optional<VideoRecording> record_video(machine::Machine& machine, const std::string& ffmpeg,
                                           const std::string& path, const RecordWindow& window,
                                           const VideoOptions& options, std::ostream& err) {
    const std::string extension = std::filesystem::path(path).extension().string();
    const Container* container = nullptr;
    for (const Container& known : CONTAINERS) {
        if (extension == known.extension) container = &known;
    }
    if (container == nullptr) {
        err << path << ": cannot be written: a video ends in .mp4, .mkv or .webm\n";
        return std::nullopt;
    }
    // ffmpeg writes the temporary, which keeps the target's extension so that it picks
    // the container; the target is replaced only by a complete video.
    auto file = OutputFile::create(path);
    if (!file) {
        err << file.fault() << "\n";
        return std::nullopt;
    }
    const std::string vtt_path = std::filesystem::path(path).replace_extension(".vtt").string();
    std::optional<OutputFile> vtt_file;
    if (options.vtt_file) {
        auto created = OutputFile::create(vtt_path);
        if (!created) {
            err << created.fault() << "\n";
            return std::nullopt;
        }
        vtt_file = std::move(*created);
    }
    if (!load_presentation(err)) return std::nullopt;
    CaptionWatcher watcher(machine);
    std::optional<Screens> screens;
    {
        WatchSteps watch(watcher);
        screens = play_screens(machine, window, err);
    }
    if (!screens) return std::nullopt;
    const std::vector<TimedCaption> captions =
        captions_within(watcher.cues(), window, screens->end);
    const std::string vtt = web_vtt(captions);

    const OutputSize size = options.size;
    std::vector<std::string> args = {"-loglevel", "error", "-y"};
    // Raw frames on standard input, each shown from its own moment on,
    args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "-video_size",
                             std::to_string(size.width) + "x" + std::to_string(size.height),
                             "-framerate", std::to_string(RECORD_FRAMES_PER_SECOND), "-i", "-"});
    const bool track = options.subtitles == VideoSubtitles::Track && !captions.empty();
    if (track) args.insert(args.end(), {"-f", "webvtt", "-i", "pipe:3"});
    // repeated to a constant 60 fps after the one conversion to HD video's colours,
    // with square pixels.
    args.insert(args.end(),
                {"-vf",
                 presentation_times(screens->shown) +
                     ",scale=out_color_matrix=bt709:out_range=tv,format=yuv420p,setsar=1,fps=" +
                     std::to_string(RECORD_FRAMES_PER_SECOND),
                 "-map", "0:v"});
    args.insert(args.end(), container->video.begin(), container->video.end());
    args.insert(args.end(), {"-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries",
                             "bt709", "-color_trc", "bt709", "-color_range", "tv"});
    if (track) {
        args.insert(args.end(), {"-map", "1:s", "-c:s", container->subtitles, "-metadata:s:s:0",
                                 "language=eng"});
    }
    // A file all the same when its name starts with '-' or names a protocol, such as
    // pipe:1 or http://.
    args.push_back("file:" + file->temporary());

    const long total = screens->frames;
    FfmpegChild child;
    FfmpegChild::Progress progress;
    if (options.progress) {
        progress = [&err, &path, total](long frames) {
            err << "\rrecord: " << path << ": frame " << frames << " of " << total << " ("
                << frames * 100 / std::max(total, 1L) << "%)\33[K" << std::flush;
        };
    }
    std::string error;
    if (!child.start(ffmpeg, args, track ? vtt : std::string(), progress, error)) {
        err << "record: cannot start ffmpeg: " << error << "\n";
        return std::nullopt;
    }
    ScreenScaler scaler(size);
    std::optional<OverlayFont> font;
    if (options.subtitles == VideoSubtitles::Burn) font = OverlayFont::from_loaded_font();
    std::vector<uint32_t> picture;
    machine::Frame rgba;
    bool fed = true;
    for (const Shown& shown : screens->shown) {
        shown.screen.render(rgba);
        std::span<const uint32_t> scaled = scaler.scale(rgba);
        if (font) {
            picture.assign(scaled.begin(), scaled.end());
            const Cycles moment = frame_moment(0, shown.frame);
            for (const TimedCaption& caption : captions) {
                if (caption.start <= moment && moment < caption.end)
                    burn_caption(picture, size, *font, caption.english);
            }
            scaled = picture;
        }
        if (!(fed = child.write(scaled.data(), scaled.size_bytes()))) break;
    }
    const int status = child.finish();
    if (options.progress) err << "\r\33[K" << std::flush;
    if (status != 0) {
        err << "record: ffmpeg could not write " << path << " (exit status " << status << ")\n";
        return std::nullopt;
    }
    if (!fed) {
        err << "record: ffmpeg stopped reading the frames for " << path << "\n";
        return std::nullopt;
    }
    if (auto committed = file->commit(); !committed) {
        err << committed.fault() << "\n";
        return std::nullopt;
    }
    if (vtt_file) {
        vtt_file->write(vtt.data(), vtt.size());
        if (auto committed = vtt_file->commit(); !committed) {
            err << committed.fault() << "\n";
            return std::nullopt;
        }
    }
    return VideoRecording{machine::cycles_to_seconds(screens->end - window.from()), total,
                          static_cast<long>(screens->shown.size()),
                          static_cast<int>(captions.size())};
}

}  // namespace host
