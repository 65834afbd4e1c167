// libpng's faults as text, for the PNG readers and writers here: given a PngError as
// its error pointer, libpng calls keep_png_error with a fault, which keeps the text
// and jumps back to the caller's setjmp. Warnings are dropped.
#pragma once

#include <png.h>

namespace host {

struct PngError {
    char message[256] = "";
};

void keep_png_error(png_structp png, png_const_charp message);
void drop_png_warning(png_structp png, png_const_charp message);

}  // namespace host
