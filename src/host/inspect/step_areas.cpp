/*
 * Works out from a step's arguments alone which pixels it reads and writes, without running it.
 * Each kind of step has its own branch, chosen at compile time by its type, and the results are
 * rounded to whole bytes of eight pixels. Picture steps also look in the picture table, so the
 * answer depends on the pictures loaded at the time of the call.
 */
#include "host/inspect/step_areas.h"

#include <type_traits>

#include "machine/vga.h"
#include "system/assets/pictures.h"
#include "system/display/primitives.h"
#include "system/text/cards.h"

namespace host {

namespace {

constexpr PixelRect WHOLE_SCREEN{0, 0, machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT};

// The screen's bytes from logical x `x` on, `width` pixels cut to whole bytes.
PixelRect on_screen(int x, int y, int width, int height) {
    // The division drops the odd pixels: x = 13 and width = 20 give a start of 8, plus VIEW_LEFT,
    // and a width of 16.
    return {(x / 8) * 8 + VIEW_LEFT, y, (width / 8) * 8, height};
}

const Picture* loaded_picture(int index) {
    // An index outside the table gives null, and the callers then report no areas at all.
    return index >= 0 && index < PICTURE_COUNT ? &picture_table[index] : nullptr;
}

PixelRect whole_picture(const Picture& p) {
    return {0, 0, p.row_bytes * 8, p.rows};
}

}  // namespace

StepAreas step_areas(const Step& step) {
    return std::visit(
        [](const auto& args) -> StepAreas {
            using Args = std::decay_t<decltype(args)>;
            if constexpr (std::is_same_v<Args, steps::ClearScreen> ||
                          std::is_same_v<Args, steps::ShowTextCard>) {
                return {std::nullopt, std::nullopt, WHOLE_SCREEN};
            } else if constexpr (std::is_same_v<Args, steps::ClearBox>) {
                // Bytes from the one holding x up to the one holding the end, not it.
                const int first = (args.x + VIEW_LEFT) / 8;
                // Here the view's offset is added before the division, unlike in on_screen. If x
                // with the offset is 13 and the width 20, first is 1 and end is 33 / 8 = 4, so
                // pixels 8 to 31 are cleared.
                const int end = (args.x + args.width + VIEW_LEFT) / 8;
                // A box that starts and ends within one byte, say from 9 to 14, clears nothing.
                if (end <= first) return {};
                return {std::nullopt, std::nullopt,
                        PixelRect{first * 8, args.y, (end - first) * 8, args.height}};
            } else if constexpr (std::is_same_v<Args, steps::BlitPicture>) {
                const Picture* p = loaded_picture(args.picture);
                if (p == nullptr) return {};
                // The source position counts from the same zero as the picture's origin, so the
                // origin is taken off to get a place in the picture: src_x 48 with origin 40 reads
                // from pixel 8.
                return {args.picture,
                        PixelRect{((args.src_x - p->origin_x) / 8) * 8, args.src_y - p->origin_y,
                                  (args.width / 8) * 8, args.height},
                        on_screen(args.dst_x, args.dst_y, args.width, args.height)};
            } else if constexpr (std::is_same_v<Args, steps::CopyScreenBox>) {
                // No picture is named, which marks the read area as one on the screen.
                return {std::nullopt, on_screen(args.src_x, args.src_y, args.width, args.height),
                        on_screen(args.dst_x, args.dst_y, args.width, args.height)};
            } else if constexpr (std::is_same_v<Args, steps::BlitWholePicture> ||
                                 std::is_same_v<Args, steps::ShowPicture>) {
                const Picture* p = loaded_picture(args.picture);
                if (p == nullptr) return {};
                const PixelRect placed =
                    on_screen(p->origin_x, p->origin_y, p->row_bytes * 8, p->rows);
                // Both kinds read the whole picture, but ShowPicture is given the whole screen as
                // written, not just the picture's place.
                return {args.picture, whole_picture(*p),
                        std::is_same_v<Args, steps::ShowPicture> ? WHOLE_SCREEN : placed};
            } else if constexpr (std::is_same_v<Args, steps::DrawCaption>) {
                return {std::nullopt, std::nullopt,
                        PixelRect{VIEW_LEFT, CAPTION_BAND_TOP, VIEW_WIDTH, CAPTION_BAND_HEIGHT}};
            } else {
                return {};
            }
        },
        step);
}

}  // namespace host
