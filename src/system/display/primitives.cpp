/*
 * Draws on the planar screen by setting adapter registers and then filling, writing or moving
 * bytes of video memory. Clears enable all planes and reach them with one fill, blits write the
 * planes one after another, and screen copies use write mode 1 to move all four at once. Each
 * operation sets the registers it depends on and does not restore them, so code that writes video
 * memory directly must set its own. Positions and widths end up as whole bytes, so horizontal
 * steps are eight pixels.
 */
#include "system/display/primitives.h"

#include <algorithm>
#include <span>

#include "platform/platform.h"
#include "system/assets/pictures.h"
#include "system/display/adapter.h"
#include "system/display/registers.h"
#include "system/display/step_hook.h"
#include "system/system_state.h"

namespace {

// One bit per pixel in each plane: 320 x 200 / 8 = 8,000 bytes.
constexpr uint16_t SCREEN_BYTES = 8000;
constexpr int VIEW_LEFT_BYTES = VIEW_LEFT / 8;

// Copies `height` picture rows from buffer offset `source` to video offset
// `destination`, one plane slice of `count` bytes at a time under its Map Mask.
// Bytes beyond the buffer are never read: a slice is cut where the buffer ends.
void blit_rows(const Picture& picture, uint16_t source, uint16_t destination, int count,
               int height) {
    // A screen copy leaves write mode 1 behind, in which the adapter stores its latches and
    // ignores the bytes sent, so mode 0 must be set again here.
    set_graphics_register(GC_GRAPHICS_MODE, 0);
    set_graphics_register(GC_BIT_MASK, 0xFF);
    const std::span<const uint8_t> pixels(picture.pixels);
    for (int row = 0; row < height; ++row) {
        for (uint8_t mask : {0x01, 0x02, 0x04, 0x08}) {
            set_sequencer_register(SEQ_MAP_MASK, mask);
            // Limiting the start first keeps the subtraction below from wrapping; a source past
            // the end gives an empty slice, and a negative count is taken as 0.
            size_t start = std::min<size_t>(source, pixels.size());
            size_t length = std::min<size_t>(std::max(count, 0), pixels.size() - start);
            platform::video_write_string(destination, pixels.subspan(start, length));
            // Moves on by a whole slice however few bytes were copied, so a narrow box stays
            // aligned. The destination waits for all four planes, which share one address.
            source = static_cast<uint16_t>(source + picture.row_bytes);
        }
        destination = static_cast<uint16_t>(destination + SCREEN_ROW_BYTES);
    }
}

// Gives null for an index outside the table, and the callers then draw nothing.
const Picture* picture_at(int16_t index) {
    return index >= 0 && index < PICTURE_COUNT ? &picture_table[index] : nullptr;
}

}  // namespace

// Opens all planes and all bits again: a blit leaves only plane 3 enabled, and a clear would
// otherwise miss the other three.
void set_write_mode(int16_t mode) {
    set_graphics_register(GC_GRAPHICS_MODE, static_cast<uint8_t>(mode));
    set_graphics_register(GC_BIT_MASK, 0xFF);
    set_sequencer_register(SEQ_MAP_MASK, 0x0F);
}

void clear_screen() {
    StepScope step(steps::ClearScreen{});
    set_write_mode(0);
    platform::video_fill(0, 0, SCREEN_BYTES);
}

void clear_box(int16_t x, int16_t y, int16_t width, int16_t height) {
    StepScope step(steps::ClearBox{x, y, width, height});
    set_write_mode(0);
    // Both edges round towards zero to whole bytes: screen columns 4 up to 12 give first 0 and end
    // 1, so columns 0 to 7 are cleared.
    auto first = static_cast<int16_t>((x + VIEW_LEFT) / 8);
    auto end = static_cast<int16_t>((x + width + VIEW_LEFT) / 8);
    auto end_row = static_cast<int16_t>(y + height);
    // A box that spans no byte edge clears nothing; a negative difference would turn into a huge
    // unsigned count.
    if (end <= first) return;
    for (int row = y; row < end_row; ++row) {
        platform::video_fill(static_cast<uint16_t>(row * SCREEN_ROW_BYTES + first), 0,
                             static_cast<uint16_t>(end - first));
    }
}

void blit_picture(int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y, int16_t width,
                  int16_t height, int16_t picture) {
    StepScope step(steps::BlitPicture{src_x, src_y, dst_x, dst_y, width, height, picture});
    const Picture* source_picture = picture_at(picture);
    if (source_picture == nullptr) return;
    const Picture& p = *source_picture;
    // A picture row takes four slices, hence the 4: with origin 0 and 40 bytes per row, source
    // point (16, 2) lies at 2 + 2 x 40 x 4 = 322.
    auto source =
        static_cast<uint16_t>((src_x - p.origin_x) / 8 + (src_y - p.origin_y) * p.row_bytes * 4);
    auto destination =
        static_cast<uint16_t>(dst_x / 8 + dst_y * SCREEN_ROW_BYTES + VIEW_LEFT_BYTES);
    blit_rows(p, source, destination, width / 8, height);
}

void copy_screen_box(int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y, int16_t width,
                     int16_t height) {
    StepScope step(steps::CopyScreenBox{src_x, src_y, dst_x, dst_y, width, height});
    set_write_mode(1);
    auto source = static_cast<uint16_t>(src_x / 8 + src_y * SCREEN_ROW_BYTES + VIEW_LEFT_BYTES);
    auto destination =
        static_cast<uint16_t>(dst_x / 8 + dst_y * SCREEN_ROW_BYTES + VIEW_LEFT_BYTES);
    int count = std::max(width / 8, 0);
    // Rows go top first, so a box can be moved up over itself: each row is read before it is
    // overwritten.
    for (int row = 0; row < height; ++row) {
        platform::video_move(source, destination, static_cast<uint16_t>(count));
        source = static_cast<uint16_t>(source + SCREEN_ROW_BYTES);
        destination = static_cast<uint16_t>(destination + SCREEN_ROW_BYTES);
    }
}

void blit_whole_picture(int16_t picture) {
    StepScope step(steps::BlitWholePicture{picture});
    const Picture* source_picture = picture_at(picture);
    if (source_picture == nullptr) return;
    const Picture& p = *source_picture;
    // The whole buffer row by row; the width is taken in bytes, so that a picture
    // more than 4,095 bytes wide is not cut by a 16-bit pixel width.
    auto destination =
        static_cast<uint16_t>(p.origin_x / 8 + p.origin_y * SCREEN_ROW_BYTES + VIEW_LEFT_BYTES);
    // An entry that failed to load has zero rows, so nothing is drawn for it.
    blit_rows(p, 0, destination, p.row_bytes, p.rows);
}

void show_picture(int16_t picture) {
    StepScope step(steps::ShowPicture{picture});
    clear_screen();
    // Colour entries 0 to 15 go black before the pixels are written, so a picture shown through
    // them stays dark until its colours are set.
    set_dac_block(0, 16, black_palette);
    blit_whole_picture(picture);
}
