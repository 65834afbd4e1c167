// The companion tool for testing, inspecting and modding the intro.
#include <CLI/CLI.hpp>

#include "host/common/version.h"
#include "host/tool/command_line.h"
#include "host/tool/commands.h"
#include "host/tool/generated_docs.h"
#include "host/tool/standard_output.h"

int main(int argc, char** argv) {
    host::hold_standard_descriptors();
    CLI::App app{"Tests, inspects and mods the intro and its data.", "intro-tool"};
    // Set before the commands are added, which take it from here.
    app.formatter(host::wrapping_formatter());
    app.set_version_flag("--version", host::version_text("intro-tool"), "print the version");
    app.set_help_flag("-h,--help", "print this help and exit");
    // Exactly one command must be given; none at all is a parse error, reported in the catch
    // below.
    app.require_subcommand(1);
    host::add_trace_command(app);
    host::add_snapshot_command(app);
    host::add_why_command(app);
    host::add_inspect_command(app);
    host::add_texts_command(app);
    host::add_check_command(app);
    host::add_scr2png_command(app);
    host::add_png2scr_command(app);
    host::add_font_command(app);
    host::add_contact_sheet_command(app);
    host::add_play_command(app);
    host::add_record_command(app);
    host::add_unpack_command(app);
    host::add_pack_command(app);
    host::add_generate_command(app);
    // The chosen command's work is done inside `parse`, which runs its callback, so the options it
    // reads are already filled. CLI11 also throws for `--help` and `--version`, so a ParseError
    // here is not always a mistake.
    try {
        host::refuse_unknown_commands(app, argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // The status from `report_parse_error` passes through `finish_standard_output`, as 0 does
        // below, so both ways out end alike.
        return host::finish_standard_output(host::report_parse_error(app, error));
    }
    return host::finish_standard_output(0);
}
