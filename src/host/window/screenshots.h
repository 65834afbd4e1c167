// Where F12's screenshots go and how they are named: screen-NNN.png (the 320x200
// screen as the adapter shows it) and window-NNN.png (the picture as the window shows
// it), under the first number free for both, never over a file that exists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/formats/result.h"
#include "machine/render.h"

namespace host {

// The pictures directory that `user_dirs` (the text of user-dirs.dirs) names, with
// $HOME as `home`; nothing when it names none.
std::optional<std::filesystem::path> pictures_directory_in(std::string_view user_dirs,
                                                           const std::filesystem::path& home);

// The user's pictures directory (user-dirs.dirs, else ~/Pictures) when it exists, else
// the current directory.
std::filesystem::path default_screenshot_directory();

// The screen's picture was written to `screen_path`; the window's may still have failed.
struct SavedScreenshots {
    std::string screen_path;
    Result<void> window;
};

// `shown` is the window's picture, `width` x `height`. The fault when not even the
// screen's picture could be written.
Result<SavedScreenshots> save_screenshots(const std::filesystem::path& directory,
                                          const machine::Frame& unscaled, int width, int height,
                                          std::span<const uint32_t> shown);

}  // namespace host
