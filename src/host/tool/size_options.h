// --aspect, --size and --scale: the size of the pictures record and snapshot make of
// the screen.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "host/record/output_formats.h"

namespace host {

struct SizeOptions {
    std::optional<std::string> aspect;  // "4:3" or "stored"
    std::optional<std::string> size;    // "WxH"
    std::optional<int> scale;
};

void add_size_options(CLI::App& command, SizeOptions& options);

// The aspect asked for, else `default_aspect`.
Aspect resolve_aspect(const SizeOptions& options, Aspect default_aspect);

// The size asked for: without --size or --scale, `four_three` at 4:3 and 320x200 as
// stored. A size that does not fit the aspect is a usage error.
OutputSize resolve_size(const SizeOptions& options, Aspect default_aspect, OutputSize four_three);

// --pad WxH: a black field the picture of `size` is centred on, at least that large and at
// most 8192 pixels either way (a link preview is 1200x630). A field that does not hold
// the picture is a usage error.
std::optional<OutputSize> resolve_field(const std::optional<std::string>& pad, OutputSize size);

}  // namespace host
