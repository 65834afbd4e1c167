// record: the presentation on the virtual clock as an animated GIF, as one PNG per
// 60 Hz frame, or as a video made by ffmpeg.
#include <filesystem>
#include <iostream>
#include <sstream>

#include "host/record/frame_recorder.h"
#include "host/record/gif_recorder.h"
#include "host/tool/tool_support.h"

namespace host {

namespace {

struct RecordOptions {
    DataOptions data;
    std::string out;
    int scale = 1;
    double from_seconds = 0;
    std::optional<double> to_seconds;
    std::optional<std::string> frames_directory;
};

int run_record(const RecordOptions& options) {
    if (options.scale < 1 || options.scale > MAX_RECORD_SCALE) {
        usage_error("--scale must be 1 to " + std::to_string(MAX_RECORD_SCALE) + ", not " +
                    std::to_string(options.scale));
    }
    if (options.to_seconds && *options.to_seconds <= options.from_seconds)
        usage_error("--to must be later than --from");
    if (options.to_seconds && machine::seconds_to_cycles(*options.to_seconds) <=
                                  machine::seconds_to_cycles(options.from_seconds)) {
        std::ostringstream text;
        text << "--to " << *options.to_seconds << " is not a clock cycle later than --from "
             << options.from_seconds << ", so nothing would be recorded";
        usage_error(text.str());
    }
    if (!use_texts(options.data)) return 1;
    const std::string extension = extension_of(options.out);
    const FrameWindow window{options.scale, options.from_seconds, options.to_seconds};
    if (options.frames_directory) {
        if (extension != ".png")
            usage_error("--frames names PNG files after " + options.out +
                        ", which must end in .png");
        Session session(options.data);
        const std::string stem = std::filesystem::path(options.out).stem().string();
        return record_png_frames(*session.machine, *options.frames_directory, stem, window,
                                 std::cerr)
                   ? 0
                   : 1;
    }
    if (extension == ".gif") {
        Session session(options.data);
        return record_gif(*session.machine, options.out, options.scale, options.from_seconds,
                          options.to_seconds, std::cerr)
                   ? 0
                   : 1;
    }
    if (extension == ".mp4") {
        const std::string ffmpeg = find_on_path("ffmpeg");
        if (ffmpeg.empty()) {
            std::cerr << "record: " << options.out << " needs ffmpeg, which is not installed\n";
            return 1;
        }
        Session session(options.data);
        return record_video(*session.machine, ffmpeg, options.out, window, std::cerr) ? 0 : 1;
    }
    usage_error(options.out + " is a PNG: say where its frames go with --frames DIR");
}

}  // namespace

void add_record_command(CLI::App& app) {
    auto options = std::make_shared<RecordOptions>();
    auto* command = app.add_subcommand(
        "record",
        "Record the presentation on the virtual clock: OUT.gif as an animated GIF with one\n"
        "frame per change of the screen, OUT.mp4 through ffmpeg at 60 fps, or with\n"
        "--frames DIR every 60 Hz frame as DIR/<name of OUT>-00000.png and on");
    add_data_option(*command, options->data);
    add_texts_option(*command, options->data);
    add_output_argument(*command, "out", options->out,
                        "the file to write: .gif, .mp4, or .png with --frames",
                        {".gif", ".mp4", ".png"});
    command->add_option("--scale", options->scale, "enlarge each pixel N times (1 to 8)")
        ->capture_default_str();
    add_moment_option(*command, "--from", options->from_seconds,
                      "start this many seconds into the presentation")
        ->capture_default_str();
    add_moment_option(*command, "--to", options->to_seconds,
                      "end this many seconds into the presentation (default: its end)");
    command
        ->add_option("--frames", options->frames_directory,
                     "write every 60 Hz frame as a PNG into this directory")
        ->type_name("DIR");
    command->callback([options] { exit_with(run_record(*options)); });
}

}  // namespace host
