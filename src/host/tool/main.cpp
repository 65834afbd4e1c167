// The companion tool for testing, inspecting and modding the intro.
#include <CLI/CLI.hpp>

#include "host/tool/tool_support.h"

int main(int argc, char** argv) {
    CLI::App app{"Tests, inspects and mods the intro and its data."};
    app.require_subcommand(1);
    host::add_trace_command(app);
    host::add_snapshot_command(app);
    host::add_texts_command(app);
    host::add_check_command(app);
    host::add_scr2png_command(app);
    host::add_png2scr_command(app);
    host::add_font_command(app);
    host::add_contact_sheet_command(app);
    host::add_play_command(app);
    host::add_record_command(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
