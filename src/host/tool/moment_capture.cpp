#include "host/tool/moment_capture.h"

#include "host/formats/png_file.h"
#include "host/tool/command_faults.h"

namespace host {

bool save_screen_png(const machine::Frame& frame, const std::string& path, OutputSize size) {
    ScreenScaler scaler(size);
    auto written = write_rgba_png(path, size.width, size.height, scaler.scale(frame));
    if (!written) fail(written.fault());
    return written.ok();
}

}  // namespace host
