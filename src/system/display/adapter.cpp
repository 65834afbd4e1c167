/*
 * Hands five display requests to the video BIOS, narrowing the signed arguments to the types the
 * platform calls take. The mode, palette and colour-block functions hold a StepScope around the
 * call; the single colour register and the single pixel open none.
 */
#include "system/display/adapter.h"

#include "platform/platform.h"
#include "system/display/step_hook.h"

void set_video_mode(int16_t mode) {
    StepScope step(steps::SetVideoMode{mode});
    platform::bios_set_video_mode(static_cast<uint8_t>(mode));
}

void set_palette_registers(std::span<const uint8_t, 17> table) {
    StepScope step(steps::SetPaletteRegisters{{table.data()}});
    platform::bios_set_palette_registers(table);
}

void set_dac_block(int16_t first, int16_t count, std::span<const uint8_t> table) {
    StepScope step(steps::SetDacBlock{first, count, {table.data()}});
    platform::bios_set_colour_block(static_cast<uint16_t>(first), static_cast<uint16_t>(count),
                                    table);
}

void set_dac_register(int16_t index, int16_t red, int16_t green, int16_t blue) {
    // Only the low byte of each colour survives the cast, so a level of 256 would arrive as 0;
    // callers keep levels in range.
    platform::bios_set_colour_register(static_cast<uint16_t>(index), static_cast<uint8_t>(red),
                                       static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
}

void write_pixel(int16_t x, int16_t y, int16_t colour) {
    platform::bios_write_pixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                               static_cast<uint8_t>(colour));
}
