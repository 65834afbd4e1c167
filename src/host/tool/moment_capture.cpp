#include "host/tool/moment_capture.h"

#include "host/formats/png_file.h"

namespace host {

Result<void> save_screen_png(const machine::Frame& frame, const std::string& path,
                             OutputSize size) {
    ScreenScaler scaler(size);
    return write_rgba_png(path, size.width, size.height, scaler.scale(frame));
}

}  // namespace host
