/*
 * Turns the texts of --aspect, --size, --scale and --pad into sizes in pixels. add_size_options
 * ties the first three to a SizeOptions, which parsing fills; a command then calls resolve_size,
 * and passes its result to resolve_field, since the field is measured against the picture. Both
 * read WxH through parse_size, which judges only the form, and check the range themselves. A value
 * that does not fit ends in usage_error, which does not return, so the code after each check can
 * rely on it.
 */
#include "host/tool/size_options.h"

#include <charconv>

#include "host/common/screen_fit.h"
#include "host/record/gif_recorder.h"
#include "host/tool/command_line.h"
#include "system/assets/load_faults.h"

namespace host {

namespace {

// The whole text must be a number, an "x" and a number: in "640x480" the first read stops at the
// "x" and the second at the end. Anything left over, as in "640x480p", gives nothing, and so does
// a number too large to hold. A minus sign is read as part of a number, so callers must check the
// range.
std::optional<OutputSize> parse_size(const std::string& text) {
    OutputSize size;
    const char* end = text.data() + text.size();
    auto [after_width, width_fault] = std::from_chars(text.data(), end, size.width);
    // The end is tested before the character is looked at: "640" stops there, with no "x" to find.
    if (width_fault != std::errc() || after_width == end || *after_width != 'x')
        return std::nullopt;
    auto [after_height, height_fault] = std::from_chars(after_width + 1, end, size.height);
    if (height_fault != std::errc() || after_height != end) return std::nullopt;
    return size;
}

std::string size_text(OutputSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

void add_size_options(CLI::App& command, SizeOptions& options) {
    take_only_names(command.add_option("--aspect", options.aspect,
                                       "4:3: square pixels at the shape a monitor showed; "
                                       "stored: the 320x200\nscreen as it is kept; a video "
                                       "marks its pixels 5:6, so that "
                                       "players show it at 4:3 all the same"),
                    {"4:3", "stored"});
    auto* size = command.add_option(
        "--size", options.size,
        "pixels across and down: at 4:3 such as 640x480, 960x720, 1440x1080, or\n"
        "1600x1200 (exact 5x6 blocks); stored, a whole multiple of 320x200");
    size->type_name("WxH");
    command
        .add_option("--scale", options.scale, "N times 320x240 at 4:3, or 320x200 stored (1 to 8)")
        ->type_name("N")
        ->check(
            [](const std::string& text) -> std::string {
                // Checked as written: a number in another base or with a sign would pass.
                const bool digits = !text.empty() && text.size() <= 2 &&
                                    text.find_first_not_of("0123456789") == std::string::npos;
                // The digit test comes first so that std::stoi meets neither an empty text nor one
                // too long to convert, either of which would make it throw. "0" and "12" have the
                // right form and are refused here by value.
                if (digits && std::stoi(text) >= 1 && std::stoi(text) <= MAX_RECORD_SCALE)
                    return {};
                return ::quoted(text) + " is not a whole number from 1 to " +
                       std::to_string(MAX_RECORD_SCALE);
            },
            "", "scale")
        ->excludes(size);
}

Aspect resolve_aspect(const SizeOptions& options, Aspect default_aspect) {
    if (!options.aspect) return default_aspect;
    return *options.aspect == "4:3" ? Aspect::FourThree : Aspect::Stored;
}

// Everything is measured in units of the smallest picture, 320x240 at 4:3 or 320x200 stored. A
// scale of 3 therefore gives 960x720 or 960x600.
OutputSize resolve_size(const SizeOptions& options, Aspect default_aspect, OutputSize four_three) {
    const Aspect aspect = resolve_aspect(options, default_aspect);
    // The stored unit is a default-made OutputSize, so changing that type's default members would
    // change every stored size worked out here.
    const OutputSize unit =
        aspect == Aspect::FourThree ? OutputSize{ASPECT_WIDTH, ASPECT_HEIGHT} : OutputSize{};
    if (options.scale) {
        if (*options.scale < 1 || *options.scale > MAX_RECORD_SCALE)
            usage_error("--scale must be 1 to " + std::to_string(MAX_RECORD_SCALE) + ", not " +
                        std::to_string(*options.scale));
        return {unit.width * *options.scale, unit.height * *options.scale};
    }
    // The caller's `four_three` is handed back as it is, without the checks below.
    if (!options.size) return aspect == Aspect::FourThree ? four_three : unit;
    std::optional<OutputSize> size = parse_size(*options.size);
    if (!size) usage_error("--size is pixels across and down, as 640x480, not " + *options.size);
    const OutputSize largest{unit.width * MAX_RECORD_SCALE, unit.height * MAX_RECORD_SCALE};
    // The lower bound also turns away the zero and negative numbers that parse_size lets through.
    const bool in_range = size->width >= unit.width && size->height >= unit.height &&
                          size->width <= largest.width && size->height <= largest.height;
    // Multiplying crosswise avoids the rounding of a division: 640x480 gives 1920 on both sides.
    // Only the height is tested for evenness, because a width at exactly 4:3 is a multiple of 4.
    // 324x243 has the right shape but is refused for its odd height.
    if (aspect == Aspect::FourThree) {
        // Even both ways, as the video's 4:2:0 colour needs.
        if (!in_range || size->width * 3 != size->height * 4 || size->height % 2 != 0)
            usage_error("--size " + *options.size +
                        " is not 4:3 with an even height from 320x240 to " + size_text(largest) +
                        ", such as 640x480, 1440x1080 or 1600x1200");
    } else if (!in_range || size->width % unit.width != 0 || size->height % unit.height != 0 ||
               size->width / unit.width != size->height / unit.height) {
        // Both remainders must be zero and both factors equal: 640x400 is 2 and 2, while 640x600
        // divides evenly but is 2 and 3, which would stretch the picture.
        usage_error("--size " + *options.size + " is not a whole multiple of 320x200 up to " +
                    size_text(largest) + ", as the stored screen needs");
    }
    return *size;
}

std::optional<OutputSize> resolve_field(const std::optional<std::string>& pad, OutputSize size) {
    if (!pad) return std::nullopt;
    constexpr int LARGEST_FIELD = 8192;
    std::optional<OutputSize> field = parse_size(*pad);
    if (!field) usage_error("--pad is pixels across and down, as 1200x630, not " + *pad);
    // A field exactly as large as the picture is accepted and leaves no border. An 840x630 picture
    // in a 1200x630 field has 360 pixels to spare across and none down.
    if (field->width < size.width || field->height < size.height || field->width > LARGEST_FIELD ||
        field->height > LARGEST_FIELD)
        usage_error("--pad " + *pad + " must hold the " + size_text(size) +
                    " picture and be at most " + std::to_string(LARGEST_FIELD) +
                    " pixels either way");
    return field;
}

}  // namespace host
