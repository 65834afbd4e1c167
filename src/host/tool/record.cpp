// record: the presentation on the virtual clock as an animated GIF or WebP, as one PNG
// per 60 Hz frame, or as a video made by ffmpeg.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/formats/output_set.h"
#include "host/record/ffmpeg_child.h"
#include "host/record/frame_recorder.h"
#include "host/record/gif_recorder.h"
#include "host/record/output_formats.h"
#include "host/record/video_recorder.h"
#include "host/record/webp_recorder.h"
#include "host/tool/command_faults.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/data_options.h"
#include "host/tool/size_options.h"
#include "system/assets/load_faults.h"

namespace host {

namespace {

// What the command line fills in. An absent to_seconds means recording to the end, and an absent
// frames_directory means a single output file. The subtitles default "track" also stands for "not
// given", so the format checks cannot tell the two apart.
struct RecordOptions {
    DataOptions data;
    std::string out;
    SizeOptions size;
    double from_seconds = 0;
    std::optional<double> to_seconds;
    std::optional<std::string> frames_directory;
    std::string subtitles = "track";
    bool vtt = false;
    bool force = false;
};

// One line once it is written: how long, how large, and how much faster than real time.
void report(const std::string& path, double seconds, long frames, OutputSize size,
            std::chrono::steady_clock::time_point began) {
    // Counted from the start of run_record, so the time includes checking the options and setting
    // up the session as well as the recording.
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // With an error code file_size does not throw: if the size cannot be read, the line says 0 KB
    // and the recording still counts as made.
    std::error_code unknown;
    const auto bytes = std::filesystem::file_size(path, unknown);
    char line[256];
    // A KB is 1000 bytes here. The speed is recorded time over time taken, so 60 s made in 12 s is
    // 5, and a measured time of zero gives 0 in place of a division by zero.
    std::snprintf(line, sizeof line,
                  "record: %s: %s s at %dx%d, %ld frames, %.0f KB, made in %.2f s (%sx real "
                  "time)\n",
                  path.c_str(), seconds_text(machine::seconds_to_cycles(seconds)).c_str(),
                  size.width, size.height, frames,
                  unknown ? 0.0 : static_cast<double>(bytes) / 1000, took,
                  speed_text(took > 0 ? seconds / took : 0.0).c_str());
    std::cerr << line;
}

// A window that records nothing is a mistake in the command line.
void check_window(const RecordOptions& options) {
    if (!options.to_seconds) return;
    if (*options.to_seconds <= options.from_seconds) usage_error("--to must be later than --from");
    // Two different numbers of seconds can still fall on the same clock cycle, which would leave
    // an empty window. That is why the moments are compared again after conversion.
    if (machine::seconds_to_cycles(*options.to_seconds) <=
        machine::seconds_to_cycles(options.from_seconds)) {
        std::ostringstream text;
        text << "--to " << *options.to_seconds << " is not a clock cycle later than --from "
             << options.from_seconds << ", so nothing would be recorded";
        usage_error(text.str());
    }
}

// The options that only some formats take, refused for the others.
void check_format_options(const RecordOptions& options, const OutputFormat& format) {
    // A .png output and --frames need each other, so this test and the next refuse either one
    // alone. record_frames relies on it when it reads the directory without a check.
    if (format.kind == OutputKind::PngFrames && !options.frames_directory)
        usage_error(options.out + " is a PNG: say where its frames go with --frames DIR");
    if (format.kind != OutputKind::PngFrames && options.frames_directory)
        usage_error("--frames names PNG files after " + options.out + ", which must end in .png");
    // Burnt-in subtitles are the one subtitle choice that PNG frames take. For a GIF, "burn" and
    // "none" are refused, while "track" passes because it is also the default.
    const bool burnt_frames = format.kind == OutputKind::PngFrames && options.subtitles == "burn";
    if ((options.vtt || (options.subtitles != "track" && !burnt_frames)) &&
        format.kind != OutputKind::Video)
        usage_error(
            "--subtitles and --vtt are for a video, not " + options.out +
            (format.kind == OutputKind::PngFrames ? " (frames take --subtitles burn)" : ""));
    if (options.force && format.kind != OutputKind::PngFrames)
        usage_error("--force is for --frames, whose directory may hold an earlier recording");
}

// Used for the refusal and for the closing note, so both spell file names just as frame_name makes
// them.
std::string frames_range(const std::string& stem, long first, long last) {
    return frame_name(stem, first) + " to " + frame_name(stem, last);
}

// Returns 1 without recording when the directory already holds frames of this name and --force is
// absent.
int record_frames(const RecordOptions& options, const RecordWindow& window, OutputSize size,
                  std::chrono::steady_clock::time_point began) {
    const std::string& directory = *options.frames_directory;
    // Only the name without its extension is taken from OUT: shots/intro.png gives "intro", and
    // the frames go into the --frames directory, not into shots.
    const std::string stem = std::filesystem::path(options.out).stem().string();
    // The frames of an earlier recording would be mixed with these.
    const EarlierFrames earlier = earlier_frames(directory, stem);
    if (earlier.count > 0 && !options.force) {
        std::cerr << directory << ": holds " << with_commas(earlier.count) << " frames named "
                  << frames_range(stem, earlier.first, earlier.last)
                  << " already, which this recording would be mixed with; record into another "
                     "directory, or give --force to write over them\n";
        return 1;
    }
    // Set up only once the directory has been accepted, so a refusal comes before that work.
    Session session(options.data);
    auto frames = record_png_frames(*session.machine, directory, stem, window, size,
                                    options.subtitles == "burn");
    if (!frames) return fail(frames.fault());
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char line[160];
    std::snprintf(line, sizeof line, ": %ld frames, %s s at %dx%d, made in %.2f s\n", *frames,
                  seconds_text(frame_moment(0, *frames)).c_str(), size.width, size.height, took);
    std::cerr << "record: " << (std::filesystem::path(directory) / frame_name(stem, 0)).string()
              << " to " << frame_name(stem, *frames - 1) << line;
    // New frames are numbered from 0, so an earlier recording that ran longer keeps its tail. If
    // it held 0 to 299 and this one made 200, frames 0 to 199 are written over and the note names
    // 200 to 299. The larger of the two starts is used because the earlier frames may begin beyond
    // the new ones.
    if (earlier.count > 0 && earlier.last >= *frames) {
        std::cerr << "record: " << directory << ": "
                  << frames_range(stem, std::max(earlier.first, *frames), earlier.last)
                  << " are from an earlier recording, left as they were\n";
    }
    return 0;
}

// Handles both animation formats. Everything but the recorder called is the same for the two,
// including the closing report.
int record_animation(const RecordOptions& options, const OutputFormat& format,
                     const RecordWindow& window, OutputSize size,
                     std::chrono::steady_clock::time_point began) {
    Session session(options.data);
    auto recording = format.kind == OutputKind::Gif
                         ? record_gif(*session.machine, options.out, window, size)
                         : record_webp(*session.machine, options.out, window, size);
    if (!recording) return fail(recording.fault());
    report(options.out, recording->seconds, recording->frames, size, began);
    return 0;
}

// Translates the command's options into VideoOptions, then finds ffmpeg and records through it.
int record_a_video(const RecordOptions& options, const OutputFormat& format,
                   const RecordWindow& window, OutputSize size,
                   std::chrono::steady_clock::time_point began) {
    VideoOptions video;
    video.size = size;
    video.aspect = resolve_aspect(options.size, format.aspect);
    // The command line admits only three words, so whatever is neither "burn" nor "none" is
    // "track".
    video.subtitles = options.subtitles == "burn"   ? VideoSubtitles::Burn
                      : options.subtitles == "none" ? VideoSubtitles::None
                                                    : VideoSubtitles::Track;
    video.vtt_file = options.vtt;
    // Progress is asked for only when standard error is a terminal, which keeps it out of logs and
    // pipes.
    video.progress = ::isatty(STDERR_FILENO) == 1;
    // Looked up before the session is set up, so a missing ffmpeg is reported without that work.
    const std::string ffmpeg = find_on_path("ffmpeg");
    if (ffmpeg.empty()) {
        std::cerr << "record: " << options.out << " needs ffmpeg, which is not installed\n";
        return 1;
    }
    Session session(options.data);
    auto recording = record_video(*session.machine, ffmpeg, options.out, window, video, std::cerr);
    if (!recording) return fail(recording.fault());
    report(options.out, recording->seconds, recording->frames, video.size, began);
    return 0;
}

// Checks that need nothing but the command line come first, then the texts, then the output's
// place on disk. The format then picks one of three recorders, and the number returned goes to
// exit_with.
int run_record(const RecordOptions& options) {
    const auto began = std::chrono::steady_clock::now();
    check_window(options);
    // The command line took only the table's extensions.
    const OutputFormat& format = *output_format_of(options.out);
    check_format_options(options, format);
    if (auto texts = use_texts(options.data); !texts) return fail(texts.fault());
    // An absent end is passed on as absent, so the recorder decides where the presentation stops.
    const RecordWindow window{options.from_seconds, options.to_seconds};
    const OutputSize size = resolve_size(options.size, format.aspect, format.four_three);
    if (format.kind == OutputKind::PngFrames) return record_frames(options, window, size, began);
    // Reached only for outputs that are one file. The PNG case has already returned, since there
    // OUT only lends its name to the frames and is not itself written.
    if (auto allowed = output_allowed(options.out); !allowed) return fail(allowed.fault());
    // What an earlier recording to this name left when it was killed.
    const std::filesystem::path out(options.out);
    // For out/intro.gif this looks in "out" for "intro.". The dot closes the name, so intro2.gif
    // does not begin with it.
    note_leftovers(std::cerr, leftovers_in(out.parent_path().string(), out.stem().string() + "."));
    if (format.kind == OutputKind::Video)
        return record_a_video(options, format, window, size, began);
    return record_animation(options, format, window, size, began);
}

}  // namespace

// The options live in a shared object that the callback holds too, because they are filled in only
// after this function has returned.
void add_record_command(CLI::App& app) {
    auto options = std::make_shared<RecordOptions>();
    auto* command = app.add_subcommand(
        "record",
        "Record the presentation on the virtual clock: OUT.gif or OUT.webp as an animation\n"
        "with one frame per change of the screen (640x480 at 4:3 by default), OUT.mp4,\n"
        "OUT.mkv or OUT.webm through ffmpeg at 60 fps (1440x1080 at 4:3, the captions'\n"
        "English meanings as a subtitle track), or with --frames DIR every 60 Hz frame as\n"
        "DIR/<name of OUT>-00000.png and on (the stored 320x200 screen by default)");
    add_data_option(*command, options->data);
    add_texts_option(*command, options->data);
    // The help text and the accepted extensions come from the same table that run_record looks the
    // format up in. That agreement is what lets it use the result without testing for a missing
    // format.
    add_output_argument(*command, "out", options->out,
                        "the file to write: " + extensions_of_kind(OutputKind::Gif) + ", " +
                            extensions_of_kind(OutputKind::Webp) + ", " +
                            extensions_of_kind(OutputKind::Video) + ", or " +
                            extensions_of_kind(OutputKind::PngFrames) + " with --frames",
                        output_extensions());
    add_size_options(*command, options->size);
    add_moment_option(*command, "--from", options->from_seconds,
                      "start this many seconds into the presentation")
        ->capture_default_str();
    // No default is shown for this one, because an absent value has its own meaning, which the
    // help text spells out.
    add_moment_option(*command, "--to", options->to_seconds,
                      "end this many seconds into the presentation (default: its end)");
    command
        ->add_option("--frames", options->frames_directory,
                     "write every 60 Hz frame as a PNG into this directory")
        ->type_name("DIR");
    // These words are compared as plain strings in check_format_options and record_a_video. A new
    // one has to be added there as well, or it would be treated as "track" in a video.
    take_only_names(command->add_option("--subtitles", options->subtitles,
                                        "the captions' English meanings in a video: track (a "
                                        "soft subtitle\ntrack), burn (drawn under the picture) "
                                        "or none; frames take burn"),
                    {"track", "burn", "none"})
        ->capture_default_str();
    command->add_flag("--vtt", options->vtt,
                      "also write the meanings as OUT.vtt (WebVTT) beside the video");
    command->add_flag("--force", options->force,
                      "with --frames, write over the frames of that name an earlier recording "
                      "left in DIR");
    // Runs once parsing has succeeded, so run_record sees the finished options.
    command->callback([options] { exit_with(run_record(*options)); });
}

}  // namespace host
