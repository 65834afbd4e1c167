// The installed tree, as `cmake --install` lays it out in a scratch DESTDIR and as the
// .deb holds it: every file in place, the programs running from elsewhere on the
// installed data, and the files checked by the tools that distributions use on them.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

#include "host/record/ffmpeg_child.h"
#include "support/child_process.h"
#include "support/outside_tool.h"
#include "support/read_png.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::run_command;
using testing_support::run_program;

// Shared by expected_files() and the icon test, so a size added here asks for both an installed
// file and a square picture of that side.
const std::vector<int> ICON_SIZES = {16, 32, 48, 64, 128, 256};
// Names the desktop entry, the metadata and the icons, and also stands in the contents compared
// below, so the three have to change together.
const std::string APP_ID = "io.github.introauthors.intro";

// Whether the build installs the page (configured with INTRO_SITE).
bool has_site() {
    // The string_view makes this a comparison of characters; two bare literals would be compared
    // by address.
    return std::string_view(INTRO_SITE) != "";
}

// Every file the install puts under the prefix /usr.
std::set<std::string> expected_files() {
    // Paths are relative to /usr without a leading slash, the form that files_under() gives and
    // that the package test cuts out of the .deb's listing, so the sets compare directly.
    std::set<std::string> files = {
        "bin/intro",
        "bin/intro-tool",
        "libexec/intro/intro-inspect",
        "share/applications/" + APP_ID + ".desktop",
        "share/bash-completion/completions/intro-tool",
        "share/doc/intro/changelog.gz",
        "share/doc/intro/copyright",
        "share/fish/vendor_completions.d/intro-tool.fish",
        "share/intro/data/opfont.fnt",
        "share/man/man1/intro-tool.1.gz",
        "share/man/man1/intro.1intro.gz",
        "share/metainfo/" + APP_ID + ".metainfo.xml",
        "share/zsh/vendor-completions/_intro-tool",
    };
    // Twelve pictures, which with opfont.fnt above make the thirteen files of a data set.
    for (const char* name : {"op1001", "op1002", "op1003", "op2001", "op2002", "op3001", "op3002",
                             "op4001", "op4002", "op9001", "op9002", "op9003"})
        files.insert(std::string("share/intro/data/") + name + ".scr");
    for (int size : ICON_SIZES) {
        const std::string side = std::to_string(size);
        // For 48 this gives share/icons/hicolor/48x48/apps/, then the id and .png.
        files.insert("share/icons/hicolor/" + side + "x" + side + "/apps/" + APP_ID + ".png");
    }
    // The page, as the build was told to install it.
    if (has_site()) {
        // The page is listed from its source when the test runs, so a file added there after the
        // install, or left out by it, shows up as a difference.
        for (const auto& entry : fs::recursive_directory_iterator(INTRO_SITE)) {
            if (!entry.is_directory())
                files.insert("share/intro/site/" + fs::relative(entry.path(), INTRO_SITE).string());
        }
    }
    return files;
}

// A program of the install, a path below the prefix: what must be executable by all.
bool is_program(const std::string& path) {
    // Expects a path relative to the prefix: "bin/intro" matches, while "bin" alone lacks the
    // slash and does not.
    return path.starts_with("bin/") || path.starts_with("libexec/intro/");
}

// Lists what is not a directory, relative to root. An empty directory leaves no trace in the
// result, and a root that does not exist throws from the iterator.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

bool have(const char* program) {
    return !host::find_on_path(program).empty();
}

// One install serves the whole suite. Tests put their own files beside it in the scratch directory
// under names of their own ("here", "moved", "completing"), so a new test needs an unused name and
// must leave root/ as it is: the first test compares that tree exactly, and the tests may run in
// another order.
class InstallTest : public ::testing::Test {
  protected:
    // Runs once, before the suite's first test. The outcome is stored here and judged in SetUp(),
    // so that a failed install is reported by the tests themselves.
    static void SetUpTestSuite() {
        // Has to come first, because the command below builds DESTDIR from this directory's path.
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        // Under the strictest umask, which must not reach the installed modes.
        install_ =
            run_command("umask 077 && DESTDIR=" + (*scratch_ / "root").string() + " " +
                        INTRO_CMAKE + " --install " + INTRO_BUILD_DIR + " --prefix /usr 2>&1");
        // Beside root/, not in it, so it does not count as an installed file.
        fs::create_directories(*scratch_ / "elsewhere");
    }
    // Destroys the object when the suite ends, where a static would otherwise last until the
    // program exits.
    static void TearDownTestSuite() { scratch_.reset(); }
    // A fatal failure here keeps the test's body from running, so no test goes on with half a
    // tree. The output shown includes cmake's errors, which the command joined to it with 2>&1.
    void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.out; }
    // DESTDIR is put in front of the prefix: root plus /usr gives root/usr.
    static fs::path usr() { return *scratch_ / "root/usr"; }
    static std::string bin(const std::string& program) {
        return (usr() / "bin" / program).string();
    }
    // Runs a command line in a directory that holds no data set.
    static ProcessResult elsewhere(const std::string& command) {
        return run_command(command, ProcessOptions(*scratch_ / "elsewhere"));
    }
    // A pointer, because the directory is to be made in SetUpTestSuite() and not during static
    // initialisation.
    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline ProcessResult install_;
};

// What `ls -l` shows of a mode: "rwxr-xr-x".
std::string mode_text(fs::perms perms) {
    std::string text;
    // The order matters: index i picks both the bit and, through i % 3, its letter.
    const fs::perms bits[] = {
        fs::perms::owner_read,  fs::perms::owner_write,  fs::perms::owner_exec,
        fs::perms::group_read,  fs::perms::group_write,  fs::perms::group_exec,
        fs::perms::others_read, fs::perms::others_write, fs::perms::others_exec};
    // Mode 0644 has the bits at 0, 1, 3 and 6, which gives "rw-r--r--". The set-user, set-group
    // and sticky bits are not among the nine and do not show.
    for (size_t i = 0; i < 9; ++i)
        text += (perms & bits[i]) != fs::perms::none ? "rwx"[i % 3] : '-';
    return text;
}

TEST_F(InstallTest, PutsEveryFileInPlaceAndNothingElseReadableByEveryone) {
    // Equality of the sets works both ways: a missing file fails the test, and so does one that
    // nobody listed.
    EXPECT_EQ(files_under(usr()), expected_files());
    // Installed under umask 077, all the same: the tree is for every user.
    for (const auto& entry : fs::recursive_directory_iterator(*scratch_ / "root")) {
        // Relative to usr(), though the walk starts one level higher, because is_program() expects
        // "bin/intro" and not "usr/bin/intro".
        const std::string path = fs::relative(entry.path(), usr()).string();
        const bool program = is_program(path) && !entry.is_directory();
        // The condition is (directory or program), as || binds tighter than ?:. A directory needs
        // its x bits to be entered.
        const char* expected = entry.is_directory() || program ? "rwxr-xr-x" : "rw-r--r--";
        EXPECT_EQ(mode_text(entry.status().permissions()), expected) << path;
    }
    // The iterator yields what is below its starting directory but not that directory, so the top
    // is checked apart.
    EXPECT_EQ(mode_text(fs::status(*scratch_ / "root").permissions()), "rwxr-xr-x");
}

TEST_F(InstallTest, MakesANewPrefixReadableByEveryoneWithoutAStagingTree) {
    // Three levels that do not exist yet: made, made/by and made/by/install. The install has to
    // create them all, and under umask 077 a plain creation would give rwx------.
    const fs::path prefix = *scratch_ / "made/by/install";
    const ProcessResult install =
        run_command("umask 077 && " + std::string(INTRO_CMAKE) + " --install " + INTRO_BUILD_DIR +
                    " --prefix " + prefix.string() + " 2>&1");
    ASSERT_EQ(install.status, 0) << install.out;
    // Checked by itself, since the walk below does not yield its own starting point.
    EXPECT_EQ(mode_text(fs::status(*scratch_ / "made").permissions()), "rwxr-xr-x");
    for (const auto& entry : fs::recursive_directory_iterator(*scratch_ / "made")) {
        // Files are left out: their modes are covered by the staged install above.
        if (entry.is_directory()) {
            EXPECT_EQ(mode_text(entry.status().permissions()), "rwxr-xr-x") << entry.path();
        }
    }
}

TEST_F(InstallTest, InstalledToolPlaysTheInstalledDataFromAnyDirectory) {
    // No --data is given and the directory holds no data, so the tool has to find the installed
    // set by itself.
    const ProcessResult trace = elsewhere(bin("intro-tool") + " trace");
    ASSERT_EQ(trace.status, 0) << trace.err;
    // The reference is the tool in the build tree, pointed at the source data by hand. Equal
    // traces mean that the installed tool read equivalent data and plays it in the same way.
    const ProcessResult built =
        run_command(std::string(INTRO_TOOL_PATH) + " trace --data " + INTRO_DATA_DIR);
    EXPECT_EQ(trace.out, built.out);

    const std::string data = (usr() / "share/intro/data").string();
    const ProcessResult check = elsewhere(bin("intro-tool") + " check --verbose");
    EXPECT_EQ(check.status, 0);
    // The summary goes to standard output and names the directory used, while the line for the
    // font, checked next, goes to standard error.
    EXPECT_EQ(check.out, data + ": the font and all twelve pictures are usable\n");
    EXPECT_NE(check.err.find("opfont.fnt: from " + data + "\n"), std::string::npos) << check.err;
    EXPECT_EQ(elsewhere(bin("intro-tool") + " play --headless --from 63").status, 0);

    // A data set in the current directory comes before the installed one.
    const fs::path here = *scratch_ / "here";
    synthetic::write_data_set(here, 4);
    // Runs in here/ and not through elsewhere(), because the current directory is the point of
    // this check. The tool names that directory "." in its answer.
    const ProcessResult local =
        run_command(bin("intro-tool") + " check --verbose", ProcessOptions(here));
    EXPECT_EQ(local.status, 0);
    EXPECT_NE(local.err.find("opfont.fnt: from .\n"), std::string::npos) << local.err;

    const ProcessResult version = elsewhere(bin("intro") + " --version");
    EXPECT_EQ(version.status, 0);
    // rfind() with position 0 can match nowhere but at the start, so this asks whether the output
    // begins with "intro 0.", whatever follows.
    EXPECT_EQ(version.out.rfind("intro 0.", 0), 0u) << version.out;
}

TEST_F(InstallTest, InstalledInspectServesTheInstalledPage) {
    if (!has_site()) GTEST_SKIP() << "the build installs no page (configure it with INTRO_SITE)";
    const fs::path said = *scratch_ / "inspect-said";
    // The server does not end by itself, so it runs as a child with its output in a file that can
    // be read meanwhile. With exec the shell is replaced by the tool, and the child watched here
    // is the tool itself.
    testing_support::ChildProcess inspect(
        {"sh", "-c", "exec " + bin("intro-tool") + " inspect --no-open >" + said.string()},
        ProcessOptions(*scratch_ / "elsewhere"));
    ASSERT_TRUE(inspect.started());
    // "inspect: the inspector is at http://127.0.0.1:PORT/#inspect (Ctrl+C ends it)"
    const std::regex address(R"(http://127\.0\.0\.1:([0-9]+)/)");
    // Refers into line rather than copying from it, so line must stay unchanged while the port is
    // taken out of found.
    std::smatch found;
    std::string line;
    // Up to 200 rounds of 50 ms, about ten seconds. The pattern needs the slash after the port, so
    // a line read while half written, with some digits still to come, is not taken for an address.
    for (int i = 0; i < 200 && !std::regex_search(line, found, address); ++i) {
        // Serves as the pause between two reads and also notices a tool that has already ended,
        // which would otherwise cost the whole wait.
        ASSERT_FALSE(inspect.wait_for_exit(std::chrono::milliseconds(50))) << line;
        // Opened anew in each round, to read the first line from its beginning as far as it has
        // been written.
        std::ifstream in(said);
        std::getline(in, line);
    }
    // Not a mere repeat: after the 200th round the loop stops on its count before it searches the
    // line just read, so that line is searched here.
    ASSERT_TRUE(std::regex_search(line, found, address)) << line;
    httplib::Client client("127.0.0.1", std::stoi(found[1]));
    const fs::path site = usr() / "share/intro/site";
    for (const char* path : {"/intro.wasm", "/intro.js", "/player.js"}) {
        const auto got = client.Get(path);
        // Without a response the result is false and must not be dereferenced, hence ASSERT and
        // not EXPECT.
        ASSERT_TRUE(got) << path;
        EXPECT_EQ(got->status, 200) << path;
        // path + 1 drops the leading slash. With it, "/intro.js" would be an absolute path, and
        // joining it would discard site altogether.
        std::ifstream file(site / (path + 1), std::ios::binary);
        const std::string installed{std::istreambuf_iterator<char>(file), {}};
        // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both bodies on failure, a
        // whole WebAssembly binary among them.
        EXPECT_TRUE(got->body == installed) << path << " is not the installed file";
    }
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("src=\"player.js\""), std::string::npos) << page->body;
    // The data beside it, found from anywhere as every command finds it.
    const auto font = client.Get("/data/opfont.fnt");
    ASSERT_TRUE(font);
    std::ifstream file(usr() / "share/intro/data/opfont.fnt", std::ios::binary);
    EXPECT_TRUE(font->body == std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST_F(InstallTest, InstalledIntroPlaysTheInstalledDataFromAnyDirectory) {
    // Still playing when interrupted, with nothing said: it found all thirteen files.
    const ProcessResult played = elsewhere(
        "env -u DISPLAY -u WAYLAND_DISPLAY timeout "
        "--preserve-status -s INT 2 " +
        bin("intro") + " </dev/null");
    // 130 is 128 plus 2, the number of SIGINT. An intro that gave up early would show its own
    // status instead, and without --preserve-status timeout would report 124 for a run that it cut
    // off.
    EXPECT_EQ(played.status, 130) << played.err;
    EXPECT_EQ(played.err, "");

    // A copy of the installed tree whose picture is cut short: the fault names the copy's
    // installed file, so that is what it read.
    const fs::path copy = *scratch_ / "moved";
    fs::create_directories(copy);
    // The damage is done to a copy, since the other tests of the suite share the installed tree.
    fs::copy(usr(), copy / "usr", fs::copy_options::recursive);
    const fs::path picture = copy / "usr/share/intro/data/op2001.scr";
    // Keeps the first 10 bytes: the picture is still there to be found and opened, but cannot be
    // read whole.
    fs::resize_file(picture, 10);
    const ProcessResult broken = elsewhere((copy / "usr/bin/intro").string());
    EXPECT_EQ(broken.status, 1);
    // The message has to begin with the full path in the copy; a program tied to the place of its
    // first install would name another file or none.
    EXPECT_EQ(broken.err.rfind(picture.string() + ": ", 0), 0u) << broken.err;
    // Exactly one newline, so the fault is told in a single line.
    EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 1) << broken.err;
}

TEST_F(InstallTest, InstalledProgramsAreHardened) {
    // The sanitizer and fuzzing builds turn the hardening off: it fights their runtimes.
    if (!INTRO_HARDENED) GTEST_SKIP() << "built with INTRO_HARDENING=OFF";
    SKIP_UNLESS_TOOL(have("hardening-check"), "hardening-check (devscripts) is not installed");
    // Control-flow protection is asked of the compiler, but the linker keeps its mark
    // only when every object has it, and Debian 12's C start-up files do not.
    const ProcessResult check =
        run_program({"hardening-check", "--nocfprotection", bin("intro"), bin("intro-tool")});
    // The status covers both programs, as they are checked in one call.
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // Fortify that finds no checked call to count passes as unknown: both have some.
    EXPECT_EQ(check.out.find("Fortify Source functions: unknown"), std::string::npos) << check.out;
}

TEST_F(InstallTest, DesktopEntryValidatesAndSharesTheIdOfTheMetadataAndIcons) {
    SKIP_UNLESS_TOOL(have("desktop-file-validate"), "desktop-file-validate is not installed");
    const fs::path entry = usr() / "share/applications" / (APP_ID + ".desktop");
    const ProcessResult validate = run_program({"desktop-file-validate", entry.string()});
    EXPECT_EQ(validate.status, 0) << validate.out << validate.err;
    // The validator can print a warning or a hint and still exit with 0, so its silence is checked
    // too.
    EXPECT_EQ(validate.out + validate.err, "");
    // intro finds the installed data itself, from whatever directory it starts in.
    const ProcessResult lines =
        run_command("grep -E '^(Exec|Path|Icon|Categories)=' " + entry.string());
    // grep prints the lines in the order of the file, so the order of the keys counts. Path is in
    // the pattern although none is expected: a Path= line would appear here and break the
    // equality.
    EXPECT_EQ(lines.out, "Icon=" + APP_ID + "\nExec=intro\nCategories=AudioVideo;Video;\n");
}

TEST_F(InstallTest, AppStreamMetadataValidatesPedanticallyWithTheChangelogsReleases) {
    SKIP_UNLESS_TOOL(have("appstreamcli"), "appstreamcli is not installed");
    const fs::path metainfo = usr() / "share/metainfo" / (APP_ID + ".metainfo.xml");
    // --no-net keeps the result independent of a network, and --no-color keeps escape codes out of
    // the text searched below.
    const ProcessResult validate = run_program(
        {"appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo.string()});
    EXPECT_EQ(validate.status, 0) << validate.out << validate.err;
    // Nothing but the summary line: no warning, no info, no pedantic note.
    EXPECT_EQ(validate.out.find(": "), std::string::npos) << validate.out;
    // With -o each match is printed on a line of its own, in the order of the file. The pattern
    // for url is there to catch one that should not exist. The release elements are matched whole,
    // so a new release changes the expected text below.
    const ProcessResult facts = run_command(
        "grep -o -e '<id>[^<]*</id>' -e '<project_license>[^<]*<' -e '<release [^>]*>' -e "
        "'<url[^>]*>' -e '<launchable[^<]*<' -e '<icon[^<]*<' " +
        metainfo.string());
    // The build was configured without addresses: none is made up.
    EXPECT_EQ(facts.out, "<id>" + APP_ID +
                             "</id>\n<project_license>MIT AND LicenseRef-misaki<\n"
                             "<launchable type=\"desktop-id\">" +
                             APP_ID + ".desktop<\n<icon type=\"stock\">" + APP_ID +
                             "<\n<release version=\"0.1\" date=\"2026-12-24\">\n");
}

// Needs no install: it runs the script that writes the metadata directly, with a homepage that the
// build itself was not given.
TEST(AppStreamMetadata, GivenAHomepageNamesItsAddressesAndThreeCaptionedScreenshots) {
    SKIP_UNLESS_TOOL(have("appstreamcli"), "appstreamcli is not installed");
    testing_support::ScratchDirectory scratch;
    const fs::path out = scratch / "org.example.intro.metainfo.xml";
    // cmake runs the script alone, without configuring a project. The definitions have to stand
    // before -P, or the script would not see them.
    const ProcessResult write = run_program(
        {INTRO_CMAKE, "-DINTRO_METAINFO_OUT=" + out.string(), "-DINTRO_APP_ID=org.example.intro",
         "-DINTRO_VERSION=0.1", "-DINTRO_SUMMARY=A summary",
         "-DINTRO_HOMEPAGE=https://example.org/i", "-DINTRO_BUG_TRACKER=https://example.org/i/bugs",
         "-P", std::string(INTRO_SOURCE_DIR) + "/dist/metainfo.cmake"});
    ASSERT_EQ(write.status, 0) << write.err;
    const ProcessResult validate = run_program(
        {"appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", out.string()});
    EXPECT_EQ(validate.status, 0) << validate.out;
    EXPECT_EQ(validate.out.find(": "), std::string::npos) << validate.out;
    // Sorting frees the check from the order of the elements in the file, which is why farm comes
    // before flame and sunrise below. The pattern for caption stops after the opening tag, so the
    // captions are counted without fixing their words.
    const ProcessResult links = run_command(
        "grep -o -e '<url[^<]*<' -e '<caption>' -e '<image[^<]*<' " + out.string() + " | sort");
    EXPECT_EQ(links.out,
              "<caption>\n<caption>\n<caption>\n"
              "<image type=\"source\" width=\"960\" height=\"720\">https://example.org/i/"
              "screenshots/farm.png<\n"
              "<image type=\"source\" width=\"960\" height=\"720\">https://example.org/i/"
              "screenshots/flame.png<\n"
              "<image type=\"source\" width=\"960\" height=\"720\">https://example.org/i/"
              "screenshots/sunrise.png<\n"
              "<url type=\"bugtracker\">https://example.org/i/bugs<\n"
              "<url type=\"homepage\">https://example.org/i<\n");
}

TEST(Screenshots, AreThreeDifferentMomentsAt4To3) {
    // What the metadata shows when configured with a homepage to publish them under.
    std::set<std::vector<uint32_t>> seen;
    for (const char* name : {"sunrise", "farm", "flame"}) {
        int width = 0, height = 0;
        // Read from the build tree: the pictures are generated by the build and are not among the
        // installed files.
        const auto pixels = testing_support::read_png(
            fs::path(INTRO_BUILD_DIR) / "dist/generated/screenshots" / (std::string(name) + ".png"),
            width, height);
        // 960 by 720 is 4:3, with 240 pixels to the unit both ways, and is the size that the
        // metadata states for each picture.
        EXPECT_EQ(width, 960) << name;
        EXPECT_EQ(height, 720) << name;
        // A scene, not a card or a fade: many colours.
        EXPECT_GT(std::set<uint32_t>(pixels.begin(), pixels.end()).size(), 8u) << name;
        // insert() reports false in second when an equal picture is already in the set, which
        // would mean two names for one moment.
        EXPECT_TRUE(seen.insert(pixels).second) << name << " shows what another shows";
    }
}

TEST_F(InstallTest, CopyrightNamesTheInstalledFilesWithTheSourceTreesLicences) {
    const fs::path copyright = usr() / "share/doc/intro/copyright";
    const ProcessResult files = run_command("grep '^Files: ' " + copyright.string());
    // The order is part of the check: in this format the last paragraph that matches a file
    // applies, so the general * has to come before the two exceptions.
    EXPECT_EQ(files.out,
              "Files: *\nFiles: usr/share/intro/data/opfont.fnt\nFiles: usr/bin/intro-tool\n");
    for (const char* path : {"usr/share/intro/data/opfont.fnt", "usr/bin/intro-tool"})
        EXPECT_TRUE(fs::is_regular_file(*scratch_ / "root" / path)) << path;
    // Each licence's text is the one in LICENSES/, as the copyright format writes it.
    for (const std::string licence : {"MIT", "LicenseRef-misaki"}) {
        // The stand-alone paragraph that begins with the licence's name.
        const ProcessResult text =
            run_command("awk -v RS= '/^License: " + licence + "\\n/' " + copyright.string() +
                        " | tail -n +2 | sed -e 's/^ //' -e 's/^\\.$//'");
        // The text above was turned back into plain form: awk takes paragraphs as records, tail
        // drops the License line, and sed removes the one-space indent and empties the lines that
        // hold a lone dot, which is how the format writes a blank line.
        const ProcessResult source =
            run_command(std::string("cat ") + INTRO_SOURCE_DIR + "/LICENSES/" + licence + ".txt");
        // Compares as many characters as the source has, so what follows the licence's text does
        // not count, while a text cut short still differs.
        EXPECT_EQ(text.out.substr(0, source.out.size()), source.out) << licence;
    }
}

TEST_F(InstallTest, ManualPagesRenderWithoutWarningsWithASectionPerCommand) {
    SKIP_UNLESS_TOOL(have("man"), "man is not installed");
    struct Page {
        const char* file;
        std::vector<std::string> headings;
    };
    // The headings are looked for as whole lines, so their indent is part of them: three spaces
    // mark a subsection in man's output, one for each command.
    const Page pages[] = {
        {"intro.1intro.gz", {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"}},
        {"intro-tool.1.gz",
         {"COMMANDS", "   intro-tool trace", "   intro-tool snapshot", "   intro-tool texts",
          "   intro-tool check", "   intro-tool scr2png", "   intro-tool png2scr",
          "   intro-tool font build", "   intro-tool font dump", "   intro-tool contact-sheet",
          "   intro-tool play", "   intro-tool record", "EXIT STATUS"}},
    };
    for (const Page& page : pages) {
        // MANWIDTH fixes the layout, whatever the terminal, for the check of line lengths below.
        // With -l the page is read from the given file and not looked up among the pages of the
        // system.
        const ProcessResult man = run_command("MANWIDTH=80 man --warnings -l " +
                                              (usr() / "share/man/man1" / page.file).string());
        EXPECT_EQ(man.status, 0) << page.file;
        // Formatter warnings come on standard error and need not change the status.
        EXPECT_EQ(man.err, "") << page.file;
        // Values named as --help names them, never by the library's type names.
        EXPECT_FALSE(
            std::regex_search(man.out, std::regex(R"(\b(TEXT|INT|UINT|FLOAT|ENUM|BOOLEAN)\b)")))
            << man.out;
        for (const std::string& heading : page.headings)
            EXPECT_NE(man.out.find("\n" + heading + "\n"), std::string::npos) << heading;
        // The lengths are counted in bytes, so a character beyond ASCII weighs more than one
        // column.
        std::istringstream lines(man.out);
        std::string line;
        while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST_F(InstallTest, BashCompletesCommandsOptionsChoicesDirectoriesAndFiles) {
    const fs::path files = *scratch_ / "completing";
    fs::create_directories(files / "folder");
    // b.SCR.png has a picture's suffix inside its name and must count as a PNG, and d.gif must be
    // offered where a recording is written but not where a PNG is.
    for (const char* name : {"a.scr", "b.SCR.png", "c.png", "d.gif"})
        synthetic::write_file(files / name, {0});
    // bash breaks words at a colon, so this name tests completion in the middle of a file name.
    synthetic::write_file(files / "folder" / "x:y.png", {0});
    // Prints what completing the words (the last one being completed) offers, sorted; with
    // the line too when it is given, as bash gives both.
    const std::string script = (usr() / "share/bash-completion/completions/intro-tool").string();
    // Plays bash's part: sets the variables that bash hands to a completion function, calls the
    // function and prints its COMPREPLY. A last word of "" means that nothing is typed yet:
    // intro-tool font "" is three words, and COMP_CWORD is 2.
    auto complete = [&](const std::string& words, const std::string& line = "") {
        return run_command("bash -c 'source " + script + " && COMP_WORDS=(" + words +
                               ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && COMP_LINE=\"" + line +
                               "\" && COMP_POINT=${#COMP_LINE} && _intro_tool && "
                               "printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort'",
                           ProcessOptions(files))
            .out;
    };
    EXPECT_EQ(complete("intro-tool rec"), "record\n");
    EXPECT_EQ(complete("intro-tool font \"\""), "build\ndump\n");
    EXPECT_EQ(complete("intro-tool scr2png \"\""), "a.scr\nfolder\n");
    EXPECT_EQ(complete("intro-tool scr2png a.scr \"\""), "b.SCR.png\nc.png\nfolder\n");
    EXPECT_EQ(complete("intro-tool record --data \"\""), "folder\n");
    // The 2 has to be taken as the value of --scale; counted as the output file, it would leave no
    // files to offer.
    EXPECT_EQ(complete("intro-tool record --scale 2 \"\""), "b.SCR.png\nc.png\nd.gif\nfolder\n");
    EXPECT_EQ(complete("intro-tool play --ful"), "--fullscreen\n");
    EXPECT_EQ(complete("intro-tool play --scaling \"\""), "crt\nnearest\nsharp\n");
    // b.SCR.png begins with b as well, but the value of an option with fixed choices is not a
    // file.
    EXPECT_EQ(complete("intro-tool record --subtitles b"), "burn\n");
    EXPECT_EQ(complete("intro-tool snapshot --aspect \"\""), "4:3\nstored\n");
    // As bash splits "--aspect 4:3": the value is one word, and the output comes next.
    EXPECT_EQ(complete("intro-tool snapshot --aspect 4 : 3 \"\""), "b.SCR.png\nc.png\nfolder\n");
    // Right after a colon, what follows it, which is all that bash replaces.
    const struct {
        const char* words;
        const char* line;
        const char* offered;
    } colons[] = {
        {"intro-tool snapshot --aspect 4 :", "intro-tool snapshot --aspect 4:", "3\n"},
        {"intro-tool snapshot --aspect 4 : 3 \"\"", "intro-tool snapshot --aspect 4:3 ",
         "b.SCR.png\nc.png\nfolder\n"},
        {"intro-tool scr2png a.scr folder/x :", "intro-tool scr2png a.scr folder/x:", "y.png\n"},
        {"intro-tool scr2png a.scr folder/x : y", "intro-tool scr2png a.scr folder/x:y", "y.png\n"},
        {"intro-tool snapshot --aspect 4 :", "", "3\n"},
    };
    // In the third case the offer is y.png and not folder/x:y.png: bash keeps what stands before
    // the colon, and the full name would double it.
    for (const auto& c : colons) EXPECT_EQ(complete(c.words, c.line), c.offered) << c.line;
}

// Types LINE and a Tab into an interactive zsh with the installed completions, then
// prints the line as completion left it (a key bound to write it to OUT).
const char* const ZSH_TYPIST = R"(zmodload zsh/zpty
zpty typist 'zsh -f -i'
zpty -w typist "fpath=($FUNCTIONS \$fpath); autoload -U compinit && compinit -u -D"
zpty -w typist 'dump() { print -r -- "$BUFFER" > $OUT }; zle -N dump; bindkey "^X" dump'
zpty -w -n typist "$LINE"$'\t'$'\x18'
for i in {1..600}; do [[ -s $OUT ]] && break; sleep 0.1; done
zpty -d typist
cat $OUT
)";

TEST_F(InstallTest, ZshAndFishCompleteCommandsOptionsChoicesDirectoriesAndFiles) {
    SKIP_UNLESS_TOOL(have("zsh") && have("fish"), "zsh or fish is not installed");
    const fs::path files = *scratch_ / "completing-in-shells";
    fs::create_directories(files);
    // One file of each kind, so that a completion has a single candidate and zsh writes it out in
    // full instead of stopping at a choice.
    for (const char* name : {"a.scr", "b.png"}) synthetic::write_file(files / name, {0});
    // Beside a file, where --data must offer the directory alone.
    const fs::path mods = *scratch_ / "completing-mods";
    fs::create_directories(mods / "mod");
    synthetic::write_file(mods / "notes.txt", {0});
    // The typist drives a zsh on a pseudo-terminal, started with -f so that no user's settings
    // interfere. It types the line, a Tab and Ctrl+X, the key bound to the dump, then waits up to
    // 600 times 0.1 s, a minute, for the output file. The length from strlen leaves out the
    // closing zero byte.
    synthetic::write_file(*scratch_ / "typist.zsh",
                          std::vector<uint8_t>(ZSH_TYPIST, ZSH_TYPIST + strlen(ZSH_TYPIST)));
    // Gives each call an output file of its own. The typist waits until that file is not empty, so
    // one left by an earlier call would be taken for the new answer.
    int typed = 0;
    auto zsh = [&](const std::string& line, const fs::path& directory) {
        ProcessOptions options(directory);
        options.environment = {
            "LINE=" + line, "FUNCTIONS=" + (usr() / "share/zsh/vendor-completions").string(),
            "OUT=" + (*scratch_ / ("typed-" + std::to_string(typed++))).string()};
        return run_program({"zsh", (*scratch_ / "typist.zsh").string()}, options).out;
    };
    // The space at the end is zsh's, added once a word is complete.
    EXPECT_EQ(zsh("intro-tool rec", files), "intro-tool record \n");
    EXPECT_EQ(zsh("intro-tool font d", files), "intro-tool font dump \n");
    EXPECT_EQ(zsh("intro-tool record --sc", files), "intro-tool record --scale \n");
    EXPECT_EQ(zsh("intro-tool scr2png ", files), "intro-tool scr2png a.scr \n");
    EXPECT_EQ(zsh("intro-tool scr2png a.scr ", files), "intro-tool scr2png a.scr b.png \n");
    // The choices, a colon in one of them included, and directories for DIR.
    EXPECT_EQ(zsh("intro-tool play --scaling n", files), "intro-tool play --scaling nearest \n");
    EXPECT_EQ(zsh("intro-tool record --aspect 4", files), "intro-tool record --aspect 4:3 \n");
    EXPECT_EQ(zsh("intro-tool record --subtitles b", files),
              "intro-tool record --subtitles burn \n");
    // A directory ends in a slash without a space, as the path may go on.
    EXPECT_EQ(zsh("intro-tool play --data ", mods), "intro-tool play --data mod/\n");

    const std::string script = (usr() / "share/fish/vendor_completions.d/intro-tool.fish").string();
    // What fish offers for a command line, without the descriptions.
    auto fish = [&](const std::string& line, const fs::path& directory = {}) {
        // complete -C prints the candidates for a line without a terminal, so fish needs no
        // typist. --no-config keeps the user's own settings out.
        const ProcessResult fish = run_program(
            {"fish", "--no-config", "-c", "source " + script + "; complete -C'" + line + "'"},
            ProcessOptions(directory));
        EXPECT_EQ(fish.status, 0) << fish.err;
        std::string words;
        std::istringstream lines(fish.out);
        // A candidate may be followed by a tab and its description. Without a tab, find() gives
        // npos and substr() keeps the whole line.
        std::string entry;
        while (std::getline(lines, entry)) words += entry.substr(0, entry.find('\t')) + "\n";
        return words;
    };
    EXPECT_EQ(fish("intro-tool rec"), "record\n");
    EXPECT_EQ(fish("intro-tool font "), "build\ndump\n");
    EXPECT_EQ(fish("intro-tool record --sc"), "--scale\n");
    EXPECT_EQ(fish("intro-tool play --scaling "), "crt\nnearest\nsharp\n");
    EXPECT_EQ(fish("intro-tool record --aspect "), "4:3\nstored\n");
    EXPECT_EQ(fish("intro-tool record --subtitles "), "burn\nnone\ntrack\n");
    EXPECT_EQ(fish("intro-tool play --data ", mods), "mod/\n");
}

TEST_F(InstallTest, IconsAreSquareAtEverySizeAndDrawTheEmblem) {
    for (int size : ICON_SIZES) {
        const std::string side = std::to_string(size);
        int width = 0, height = 0;
        // The count of colours below is exact even at 16 pixels, so the shapes must have hard
        // edges: one blended pixel between sun and sky would make a fourth colour.
        const auto pixels = testing_support::read_png(
            usr() / ("share/icons/hicolor/" + side + "x" + side + "/apps/" + APP_ID + ".png"),
            width, height);
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        // Sky, sun and sea.
        EXPECT_EQ(std::set<uint32_t>(pixels.begin(), pixels.end()).size(), 3u) << size;
    }
}

TEST(SourceTree, SaysTheLicenceAndCopyrightOfEveryFile) {
    SKIP_UNLESS_TOOL(have("reuse"), "reuse is not installed");
    // Checks the source tree and not the install, which is why this test has no fixture.
    const ProcessResult lint = run_program({"reuse", "--root", INTRO_SOURCE_DIR, "lint"});
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
}

// A suite apart from InstallTest, because the package is built by cpack and needs nothing of the
// shared install.
class PackageTest : public ::testing::Test {};

TEST_F(PackageTest, DebHoldsTheInstalledTreeWithTheLinkedLibrariesAsDependencies) {
    SKIP_UNLESS_TOOL(have("dpkg-deb") && have("dpkg-shlibdeps") && have("lintian"),
                     "dpkg-dev or lintian is not installed");
    testing_support::ScratchDirectory scratch;
    const ProcessResult cpack =
        run_command("umask 077 && " + std::string(INTRO_CPACK) + " -G DEB --config " +
                    INTRO_BUILD_DIR + "/CPackConfig.cmake -B " + scratch.string() + " 2>&1");
    ASSERT_EQ(cpack.status, 0) << cpack.out;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        // The package's file name is not fixed here; it is found by its suffix, and deb stays
        // empty when cpack wrote none.
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    }
    ASSERT_FALSE(deb.empty()) << cpack.out;

    std::set<std::string> listed;
    // The listing has the form of tar's: mode, owner, size, date, time and path, so fields 1 and 6
    // are wanted.
    const ProcessResult contents = run_command("dpkg-deb -c " + deb + " | awk '{print $1, $6}'");
    std::istringstream lines(contents.out);
    std::string mode, path;
    while (lines >> mode >> path) {
        // The listing marks a directory by a slash at the end of its path.
        const bool directory = path.ends_with("/");
        if (!directory) listed.insert(path.substr(std::string("./usr/").size()));
        // The test for a directory has to come first: the entry "./" is shorter than the six
        // characters cut off here, and substr() would throw on it.
        const bool program = !directory && is_program(path.substr(std::string("./usr/").size()));
        // Unlike mode_text(), the listing puts the type of the entry in front: d for a directory,
        // - for a file.
        EXPECT_EQ(mode, directory ? "drwxr-xr-x" : program ? "-rwxr-xr-x" : "-rw-r--r--") << path;
    }
    EXPECT_EQ(listed, expected_files());
    // Fixes the order of the archive's members and their compression, which the suffixes show.
    EXPECT_EQ(run_command("ar t " + deb).out, "debian-binary\ncontrol.tar.gz\ndata.tar.xz\n");

    // Stripped, without the compiler's notes.
    const ProcessResult unpack = run_program({"dpkg-deb", "-x", deb, (scratch / "x").string()});
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    for (const char* program : {"intro", "intro-tool"}) {
        const ProcessResult sections =
            run_program({"readelf", "-S", (scratch / "x/usr/bin" / program).string()});
        EXPECT_EQ(sections.out.find(".comment"), std::string::npos) << program;
        EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << program;
    }

    const ProcessResult depends = run_program({"dpkg-deb", "-f", deb, "Depends"});
    // Looked up as parts of the text, since a dependency usually carries a minimum version after
    // its name.
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libpng16-16", "libgif7", "libstdc++6"})
        EXPECT_NE(depends.out.find(library), std::string::npos) << library << ": " << depends.out;
    // dpkg-deb indents the control fields by one space; the newline after the name rules out a
    // longer name that begins with intro.
    const ProcessResult info = run_program({"dpkg-deb", "-I", deb});
    EXPECT_NE(info.out.find(" Package: intro\n"), std::string::npos) << info.out;

    // Every tag, down to the pedantic and informational ones: none is left unexplained.
    const ProcessResult lintian =
        run_program({"lintian", "--pedantic", "--info", "--allow-root", deb});
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
    // Lower tags are printed without failing the run, so the empty output is the stricter of the
    // two checks.
    EXPECT_EQ(lintian.out, "");
}

}  // namespace
