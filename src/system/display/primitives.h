// The scene operations: whole bytes of eight pixels, logical x (screen x - 32),
// nothing clipped.
#pragma once

#include <cstdint>

inline constexpr int16_t VIEW_LEFT = 32;
// The view's width: logical x 0 to 255.
inline constexpr int16_t VIEW_WIDTH = 256;
// Bytes of video memory per screen row in mode 0Dh: 320 pixels, 8 to a byte.
inline constexpr int SCREEN_ROW_BYTES = 40;

void set_write_mode(int16_t mode);
void clear_screen();
void clear_box(int16_t x, int16_t y, int16_t width, int16_t height);
void blit_picture(int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y, int16_t width,
                  int16_t height, int16_t picture);
void copy_screen_box(int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y, int16_t width,
                     int16_t height);
void blit_whole_picture(int16_t picture);
void show_picture(int16_t picture);
