/*
 * Finds a directory for screenshots and writes a numbered pair of PNG files into one. The search
 * goes from the user's XDG settings to Pictures under HOME and ends at the current directory.
 * Saving takes its directory as an argument, and the two pictures of a pair share one number, so
 * it looks at both names before it writes either.
 */
#include "host/window/screenshots.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "host/formats/file_bytes.h"
#include "host/formats/png_file.h"

namespace host {

namespace fs = std::filesystem;

// The last usable line wins, as each match overwrites the one before. With home /home/u,
// XDG_PICTURES_DIR="$HOME/Pics" gives /home/u/Pics.
std::optional<fs::path> pictures_directory_in(std::string_view user_dirs, const fs::path& home) {
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=\"";
    std::optional<fs::path> found;
    while (!user_dirs.empty()) {
        size_t end = user_dirs.find('\n');
        std::string_view line = user_dirs.substr(0, end);
        user_dirs = end == std::string_view::npos ? "" : user_dirs.substr(end + 1);
        if (!line.starts_with(KEY) || !line.ends_with('"')) continue;
        // In a line that is only KEY, one quote passes both tests and the length wraps round to
        // npos; substr then gives an empty value, which fits neither form below.
        std::string_view value = line.substr(KEY.size(), line.size() - KEY.size() - 1);
        // Its form is "$HOME/Pictures" or an absolute path; a directory that is home
        // itself means there is none.
        if (value.starts_with("$HOME")) {
            // The leading slashes must go: joining an absolute path to home would discard home.
            std::string_view rest = value.substr(5);
            while (rest.starts_with('/')) rest.remove_prefix(1);
            if (rest.empty()) continue;
            found = home / std::string(rest);
        } else if (value.starts_with('/')) {
            found = fs::path(std::string(value));
        }
    }
    return found;
}

namespace {

bool a_directory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

fs::path default_screenshot_directory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        fs::path config_dir =
            config != nullptr && *config == '/' ? fs::path(config) : fs::path(home) / ".config";
        if (auto bytes = read_file_bytes((config_dir / "user-dirs.dirs").string(), 1 << 16)) {
            // The view points into bytes, so it must not outlive this block.
            std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            if (auto pictures = pictures_directory_in(text, home);
                pictures && a_directory(*pictures))
                return *pictures;
        }
        if (a_directory(fs::path(home) / "Pictures")) return fs::path(home) / "Pictures";
    }
    return ".";
}

namespace {

// The number is padded to three digits but never cut: 7 gives screen-007.png, 1000 gives
// screen-1000.png.
std::string numbered(const fs::path& directory, const char* stem, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%03d.png", stem, number);
    return directory == "." ? std::string(name) : (directory / name).string();
}

bool taken(const std::string& path) {
    std::error_code error;
    // A dangling link is a name taken too, and so is a name that cannot be looked at.
    fs::file_status status = fs::symlink_status(path, error);
    // A lookup that fails yields another type than not_found, and so counts as taken.
    return status.type() != fs::file_type::not_found;
}

}  // namespace

Result<SavedScreenshots> save_screenshots(const fs::path& directory, const machine::Frame& unscaled,
                                          int width, int height, std::span<const uint32_t> shown) {
    const PngOutput new_file{Existing::Keep};
    // A directory named for screenshots is made when it is missing.
    std::error_code made;
    if (directory != "." && !fs::exists(directory, made)) fs::create_directories(directory, made);
    // A plain file at that path leaves the error clear, which selects the second message.
    if (made || !fs::is_directory(directory, made))
        return Fault{directory.string(),
                     made ? "cannot be made: " + made.message() : "is not a directory"};
    for (int number = 1; number < 100000; ++number) {
        std::string screen = numbered(directory, "screen", number);
        std::string window = numbered(directory, "window", number);
        // With screen-001.png and window-002.png present, the pair gets 003.
        if (taken(screen) || taken(window)) continue;
        auto screen_written = write_rgba_png(screen, machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT,
                                             unscaled, new_file);
        if (!screen_written) {
            // Made meanwhile by someone else: the next number.
            if (taken(screen)) continue;
            return std::move(screen_written).fault();
        }
        // A failure of the window's picture travels inside the result, because the screen's file
        // is already written by now.
        return SavedScreenshots{screen, write_rgba_png(window, width, height, shown, new_file)};
    }
    return Fault{numbered(directory, "screen", 99999), "every number is taken"};
}

}  // namespace host
