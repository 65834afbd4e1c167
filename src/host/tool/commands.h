// The tool's commands, each added to the application by its own file.
#pragma once

#include <CLI/CLI.hpp>

namespace host {

void add_trace_command(CLI::App& app);
void add_snapshot_command(CLI::App& app);
void add_texts_command(CLI::App& app);
void add_check_command(CLI::App& app);
void add_scr2png_command(CLI::App& app);
void add_png2scr_command(CLI::App& app);
void add_font_command(CLI::App& app);
void add_contact_sheet_command(CLI::App& app);
void add_play_command(CLI::App& app);
void add_record_command(CLI::App& app);
void add_unpack_command(CLI::App& app);
void add_pack_command(CLI::App& app);
void add_why_command(CLI::App& app);
void add_inspect_command(CLI::App& app);

}  // namespace host
