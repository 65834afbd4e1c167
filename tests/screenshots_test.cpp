// Where F12's screenshots go: the pictures directory named in user-dirs.dirs.
#include <gtest/gtest.h>

#include "host/window/screenshots.h"

namespace {

// The file's text and the home directory are passed in, so the result does not depend on the user
// running the test. Other keys and comment lines are passed over, a missing final newline does no
// harm, and a relative path, quoted or not, counts as no directory.
TEST(Screenshots, PicturesDirectoryComesFromUserDirsAsItsToolWritesIt) {
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> want;
    };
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
