// Where F12's screenshots go: the pictures directory named in user-dirs.dirs.
#include <gtest/gtest.h>

#include "host/window/screenshots.h"

#include <fstream>
#include <vector>

#include "support/scratch_directory.h"

namespace {

TEST(Screenshots, PicturesDirectoryComesFromUserDirsAsItsToolWritesIt) {
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> want;
    };
    // `$HOME` is replaced by the second argument, giving /home/a/Bilder in the second case.
    // Comments and other keys are passed over, a last line without a newline still counts, and a
    // relative value gives nothing, quoted or not.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/a/Pictures"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/a/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/shots\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},  // home itself means none
        {"XDG_PICTURES_DIR=relative\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"pictures\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::pictures_directory_in(c.text, "/home/a"), c.want) << c.text;
}

}  // namespace

namespace {

TEST(Screenshots, ADirectoryThatCannotBeMadeIsNamedWithWhy) {
    testing_support::ScratchDirectory scratch;
    // The temporary stream closes at the end of this statement, so the file exists before the
    // cases use it.
    std::ofstream(scratch / "file") << "not a directory";
    const machine::Frame screen{};
    // Four pixels, to match the 2 by 2 size passed below.
    const std::vector<uint32_t> shown(4, 0);
    const struct {
        std::filesystem::path directory;
        std::string error;
    } cases[] = {
        {scratch / "file" / "shots", (scratch / "file" / "shots").string() + ": cannot be made: "},
        {scratch / "file", (scratch / "file").string() + ": is not a directory"},
    };
    for (const auto& c : cases) {
        const host::Result<host::SavedScreenshots> result =
            host::save_screenshots(c.directory, screen, 2, 2, shown);
        // Stops here on success, as there would be no fault to read; the message uses the result's
        // value only in that case.
        ASSERT_FALSE(result.ok()) << result->screen_path;
        // `rfind` from position 0 tests for a prefix, which leaves the system's own reason after
        // "cannot be made: " free to vary.
        EXPECT_EQ(result.fault().text().rfind(c.error, 0), 0u) << result.fault();
    }
}

}  // namespace
