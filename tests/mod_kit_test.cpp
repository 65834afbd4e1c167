// The modders' kit as a modder uses it: unpack, edit with any program, pack, play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "host/formats/file_bytes.h"
#include "host/formats/indexed_png.h"
#include "host/formats/picture_png.h"
#include "host/formats/png_file.h"
#include "host/record/ffmpeg_child.h"
#include "support/child_process.h"
#include "support/outside_tool.h"
#include "support/scratch_directory.h"
#include "synthetic_data.h"
#include "system/assets/load_faults.h"
#include "system/assets/picture_file.h"
#include "system/intro/palettes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProcessResult;
using testing_support::run_command;

// Runs the tool as a child process on files under one scratch directory and judges it by exit
// status, printed text and the files it leaves. All tests of the suite share that directory and
// the synthetic set in data, made once from seed 4, so a test must leave data as it is; one that
// needs other contents copies the set or writes its own beside it.
class ModKitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<testing_support::ScratchDirectory>();
        root_ = scratch_->path();
        synthetic::write_data_set(root_ / "data", 4);
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static ProcessResult tool(const std::string& args) {
        // The shell splits args at blanks, so a caller can pass several arguments or join a second
        // command with &&. The 2>&1 puts error messages into out, but in a joined line it applies
        // to the last command alone.
        return run_command(std::string(INTRO_TOOL_PATH) + " " + args + " 2>&1");
    }
    static std::vector<uint8_t> bytes_of(const fs::path& path) {
        // Where the reader yields no bytes this gives an empty vector, so two files of that kind
        // compare equal; the round trip test asserts the tool's exit status before it compares.
        return host::read_file_bytes(path.string()).value().value_or(std::vector<uint8_t>{});
    }
    static void write_png(const fs::path& path, const host::IndexedImage& image) {
        auto written = host::write_indexed_png(path.string(), image);
        // ASSERT_TRUE needs a function that returns void and leaves only this one: the calling
        // test goes on after a failed write.
        ASSERT_TRUE(written) << written.fault();
    }
    // The picture file `name` of the synthetic set as an image in `palette`.
    static host::IndexedImage image_of(const char* name, const DacPalette& palette) {
        auto picture = parse_picture_file(bytes_of(root_ / "data" / name));
        EXPECT_TRUE(picture) << picture.fault;
        return host::picture_image(*picture.value, palette);
    }
    // A PNG of the kit rewritten in true colour, as many paint programs save, the pixel
    // `translucent` (if any) half transparent.
    static void write_true_colour(const fs::path& png, std::optional<size_t> translucent = {}) {
        auto image = host::decode_indexed_png(bytes_of(png));
        ASSERT_TRUE(image) << png << ": " << image.fault();
        std::vector<uint8_t> rgba;
        // Each palette index becomes its three colour bytes and an opaque alpha, four bytes a
        // pixel, so pixel n has its alpha at byte n * 4 + 3.
        for (uint8_t index : image->indexes) {
            rgba.insert(rgba.end(), image->palette[index].begin(), image->palette[index].end());
            rgba.push_back(0xFF);
        }
        if (translucent) rgba[*translucent * 4 + 3] = 128;
        // The origin goes along, so that a refusal can only come from the colours.
        host::PngPicture picture{image->width, image->height, rgba, {}, image->origin};
        auto written = host::write_png(png.string(), picture);
        ASSERT_TRUE(written) << written.fault();
    }
    static inline std::unique_ptr<testing_support::ScratchDirectory> scratch_;
    static inline fs::path root_;
};

TEST_F(ModKitTest, UnpackThenPackGivesBackTheSameBytes) {
    std::vector<fs::path> sets = {INTRO_DATA_DIR};
    for (uint32_t seed : {5u, 6u, 7u}) {
        sets.push_back(root_ / ("random-" + std::to_string(seed)));
        synthetic::write_data_set(sets.back(), seed);
    }
    for (const fs::path& set : sets) {
        const fs::path unpacked = root_ / "unpacked" / set.filename();
        const fs::path packed = root_ / "packed" / set.filename();
        ProcessResult unpack = tool("unpack " + set.string() + " " + unpacked.string());
        ASSERT_EQ(unpack.status, 0) << unpack.out;
        ProcessResult pack = tool("pack " + unpacked.string() + " " + packed.string());
        ASSERT_EQ(pack.status, 0) << pack.out;
        EXPECT_EQ(bytes_of(packed / "opfont.fnt"), bytes_of(set / "opfont.fnt")) << set;
        for (const char* name : picture_names)
            EXPECT_EQ(bytes_of(packed / name), bytes_of(set / name)) << set << " " << name;
    }
    // What a modder reads next to the pictures.
    const fs::path unpacked = root_ / "unpacked" / "data";
    // The directory is named after the last part of INTRO_DATA_DIR, so this holds only while that
    // directory is called data.
    for (const char* file : {"manifest.json", "texts.json", "opfont.txt", "op1002-map.png"})
        EXPECT_TRUE(fs::exists(unpacked / file)) << file;
    std::ifstream manifest(root_ / "unpacked" / "random-5" / "manifest.json");
    std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
    // These are matches on the manifest's text, so the spaces and line breaks count as much as the
    // values. An origin of -8 also shows that the sign survives.
    EXPECT_NE(text.find("\"role\": \"scene 2 background\""), std::string::npos);
    EXPECT_NE(text.find("\"origin\": [\n        -8,\n        40\n      ]"), std::string::npos);
}

// Every entry of a directory, hidden ones too, with its bytes ("->" and the link's
// target for a symbolic link); empty when there is no directory.
std::map<std::string, std::vector<uint8_t>> entries_of(const fs::path& directory) {
    std::map<std::string, std::vector<uint8_t>> entries;
    std::error_code error;
    // With an error_code, a directory that cannot be opened gives the end iterator instead of a
    // throw, and so the empty map. The map sorts by name, so the order in which the system lists
    // entries does not matter to a comparison.
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        // Asked before reading, since opening a link would follow it, and the links made here
        // point to nothing.
        if (entry.is_symlink()) {
            const std::string target = "-> " + fs::read_symlink(entry.path()).string();
            entries[name] = std::vector<uint8_t>(target.begin(), target.end());
        } else {
            entries[name] = host::read_file_bytes(entry.path().string())
                                .value()
                                .value_or(std::vector<uint8_t>{});
        }
    }
    return entries;
}

// A tmpfs of `kilobytes` at `path` for as long as it lives, where this user may mount one.
struct SmallDisk {
    // Failure to mount is an expected outcome: mount's complaint is dropped and mounted is false
    // for the caller to test. The directory has to exist first, to be the mount point.
    SmallDisk(const fs::path& path, int kilobytes) : path_(path) {
        fs::create_directories(path);
        mounted = run_command("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " +
                              path.string() + " 2>/dev/null")
                      .status == 0;
    }
    ~SmallDisk() {
        // While the tmpfs is mounted its directory cannot be removed along with the scratch
        // directory around it.
        if (mounted) (void)run_command("umount " + path_.string());
    }
    fs::path path_;
    bool mounted = false;
};

TEST_F(ModKitTest, PackAndUnpackChangeNoFinalFileWhenAnyOutputFails) {
    // A kit of another data set than the one already in the outputs.
    const fs::path kit = root_ / "other-kit";
    // Seed 8 here against seed 4 in the outputs: with equal contents a file that was replaced
    // would look untouched.
    synthetic::write_data_set(root_ / "other-data", 8);
    ASSERT_EQ(tool("unpack " + (root_ / "other-data").string() + " " + kit.string()).status, 0);
    size_t largest_picture = 0;
    for (const char* name : picture_names)
        largest_picture = std::max(largest_picture, bytes_of(root_ / "data" / name).size());

    // In linked and limit an empty string means none. The limit is shell text put before the
    // command, so it binds that one shell and the tool it starts. The links sit at the first, a
    // middle and the last output of pack, to catch a run that has replaced some files before it
    // meets the one that fails.
    const struct {
        const char* what;
        const char* command;  // pack or unpack
        const char* linked;   // an output that is a symbolic link, if any
        bool existing;        // into a directory that holds an earlier data set
        const char* limit;    // a shell limit on the size of a file, if any
        bool full_disk;       // on a tmpfs too small for all of it
    } cases[] = {
        {"pack, the first output a link", "pack", "opfont.fnt", true, "", false},
        {"pack, a middle output a link", "pack", "op3002.scr", true, "", false},
        {"pack, the last output a link", "pack", "op9003.scr", true, "", false},
        {"pack, the larger files too large", "pack", "", true, "ulimit -f 52; ", false},
        {"pack into a new directory, files too large", "pack", "", false, "ulimit -f 52; ", false},
        {"pack onto a full disk", "pack", "", true, "", true},
        {"unpack, a middle output a link", "unpack", "op4001-map.png", false, "", false},
        {"unpack, the last output a link", "unpack", "manifest.json", false, "", false},
        {"unpack, the larger files too large", "unpack", "", false, "ulimit -f 52; ", false},
        {"unpack onto a full disk", "unpack", "", false, "", true},
    };
    int case_number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path place = root_ / ("failing-" + std::to_string(++case_number));
        // Declared in the loop body, so the tmpfs is unmounted at the end of its case, also on
        // continue.
        std::optional<SmallDisk> disk;
        // Twelve pictures of the largest size and the 8,192 bytes of a font, rounded down to whole
        // KiB: a largest picture of 30,000 bytes would give 368,192 / 1024 = 359. The case relies
        // on a second set not fitting beside the first.
        if (c.full_disk) {
            // Room for the earlier data set and little more.
            disk.emplace(place, static_cast<int>((largest_picture * 12 + 8192) / 1024));
            if (!disk->mounted) {
                std::cout << "[ NOTE ] no tmpfs can be mounted here: " << c.what << " not tried\n";
                continue;
            }
        }
        const fs::path out = place / "out";
        // The full disk cases get the earlier set even where existing is false, as in the unpack
        // one, because it is what uses up the room.
        if (c.existing || c.full_disk) {
            fs::create_directories(out);
            for (const auto& entry : fs::directory_iterator(root_ / "data"))
                fs::copy_file(entry.path(), out / entry.path().filename());
        }
        // Tests for a non-empty string. The copied file, if there is one, goes first because a
        // link cannot be made over an existing name; removing a name that is not there is no
        // error.
        if (*c.linked) {
            fs::create_directories(out);
            fs::remove(out / c.linked);
            fs::create_symlink("/nonexistent/target", out / c.linked);
        }
        const auto before = entries_of(out);
        const bool pack = std::string(c.command) == "pack";
        const std::string input = pack ? kit.string() : (root_ / "other-data").string();
        // unpack is told to replace an output there, to get as far as writing.
        ProcessResult run =
            run_command(std::string(c.limit) + INTRO_TOOL_PATH + " " + c.command + " " + input +
                        " " + out.string() + (pack ? "" : " --force") + " 2>&1");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("cannot be"), std::string::npos) << run.out;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both maps with their bytes on a
        // failure.
        EXPECT_TRUE(entries_of(out) == before) << run.out;
        // Nothing left beside the directory either.
        EXPECT_EQ(entries_of(place).size(), fs::exists(out) ? 1u : 0u) << run.out;
    }
    // An output directory that is a link to nothing is refused, not made through it.
    const fs::path dangling = root_ / "dangling";
    fs::create_symlink(root_ / "nowhere", dangling);
    ProcessResult run = tool("pack " + kit.string() + " " + dangling.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, dangling.string() + ": cannot be made: it is a symbolic link to nothing\n");
    EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}

// Small inputs that once cost minutes and gigabytes: each is refused, or reported in a
// few lines however many faults it holds.
TEST_F(ModKitTest, HostileTextsAndManifestsAreAnsweredInAFewLines) {
    const fs::path kit = root_ / "hostile-kit";
    ASSERT_EQ(tool("unpack " + (root_ / "data").string() + " " + kit.string()).status, 0);
    // About 889,000 bytes, so it stays under the 1 MiB limit on size and gets as far as the limit
    // on names. Of the names 32 are kept and 90,000 - 32 = 89,968 are left out.
    std::string many_names = "{";
    for (int i = 0; i < 90'000; ++i) many_names += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    many_names += "}";
    std::string no_glyphs = "{\"title_text\": \"";
    // Each turn adds a six-character JSON escape, 900,000 bytes in all and again under 1 MiB. With
    // a fault for each of the 150,000 marks, 20 are printed and 149,980 counted.
    for (int i = 0; i < 150'000; ++i) no_glyphs += "\\uff9e";
    no_glyphs += "\"}";
    std::string manifest_names = "{\"pictures\": {\"op1001.scr\": {";
    // 300 names against 256 leave 44 over. That is the one fault reported, so the first and last
    // line of the output are the same.
    for (int i = 0; i < 300; ++i) manifest_names += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    manifest_names += "}}}";
    // 2^64 - 1 cut down to a signed number would be -1, which lies in the allowed range, so the
    // value has to be judged before it is narrowed.
    const std::string wrapping_origin =
        "{\"pictures\": {\"op1001.scr\": {\"origin\": [18446744073709551615, 0]}}}";
    const struct {
        const char* what;
        const char* file;  // texts.json for check --texts, else manifest.json for pack
        std::string bytes;
        std::string first_line, last_line;
    } cases[] = {
        {"90,000 names", "texts.json", many_names,
         "has an object of more than 32 names; 89,968 more are left out", "and 13 more faults"},
        {"150,000 marks that mark no glyph", "texts.json", no_glyphs,
         "title_text, line 1: the mark 0xde at column 1 follows no glyph to mark",
         "and 149,980 more faults"},
        {"2 MB", "texts.json", "\"" + std::string(2'000'000, 'a') + "\"",
         "cannot be read: is larger than 1 MiB", "cannot be read: is larger than 1 MiB"},
        {"300 names in a picture's entry", "manifest.json", manifest_names,
         "has an object of more than 256 names; 44 more are left out",
         "has an object of more than 256 names; 44 more are left out"},
        {"an origin of 2^64-1", "manifest.json", wrapping_origin,
         "op1001.scr's origin is \"[18446744073709551615,0]\"; it is [X, Y], each a whole "
         "number from -32,768 to 32,767",
         "op1001.scr's origin is \"[18446744073709551615,0]\"; it is [X, Y], each a whole "
         "number from -32,768 to 32,767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool texts = std::string(c.file) == "texts.json";
        const fs::path file = texts ? root_ / c.file : kit / c.file;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the tool reads it. Opening it also empties the file, so a case does not inherit
        // the bytes of the one before.
        std::ofstream(file, std::ios::binary) << c.bytes;
        ProcessResult run =
            texts ? tool("check --data " + (root_ / "data").string() + " --texts " + file.string())
                  : tool("pack " + kit.string() + " " + (root_ / "hostile-packed").string());
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        ASSERT_FALSE(lines.empty());
        // One line more than FAULT_LINES_SHOWN, for the closing count. Just the start of the
        // output goes into the failure message, as a tool that lost its limit could print
        // megabytes.
        EXPECT_LE(lines.size(), FAULT_LINES_SHOWN + 1) << run.out.substr(0, 2000);
        EXPECT_EQ(lines.front(), file.string() + ": " + c.first_line);
        EXPECT_EQ(lines.back(), file.string() + ": " + c.last_line);
    }
}

TEST_F(ModKitTest, WhatAStoppedRunLeftIsNotedAndKept) {
    const fs::path place = root_ / "leftovers";
    const fs::path data = place / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(root_ / "data"))
        fs::copy_file(entry.path(), data / entry.path().filename());
    // The names are a dot, the output's stem, .partial- or .previous-, eight characters and the
    // extension, if there is one. They lie where the output itself would: in data, beside out and
    // beside clip.gif. The second of the others has five characters after .partial- and so must
    // not be taken for a leftover.
    const std::vector<fs::path> leftovers = {
        data / ".op1001.partial-ab12cd34.scr", data / ".opfont.previous-0a1b2c3d.fnt",
        place / ".out.partial-abcdefgh", place / ".clip.partial-abcd1234.gif"};
    // Hidden, but no writer's.
    const std::vector<fs::path> others = {data / ".hidden", data / ".op1001.partial-short.scr"};
    for (const fs::path& path : leftovers) synthetic::write_file(path, {1});
    for (const fs::path& path : others) synthetic::write_file(path, {2});
    const std::string note = ": note: left by a run that was stopped midway; it may be removed\n";
    ProcessResult check = tool("check --data " + data.string());
    EXPECT_EQ(check.status, 0) << check.out;
    ProcessResult unpack = tool("unpack " + data.string() + " " + (place / "kit").string());
    ASSERT_EQ(unpack.status, 0) << unpack.out;
    ProcessResult pack = tool("pack " + (place / "kit").string() + " " + (place / "out").string());
    EXPECT_EQ(pack.status, 0) << pack.out;
    // Each command reports what lies near its own files: check the first two, pack the one beside
    // its output, record the one beside the clip.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(check.out.find(leftovers[i].string() + note), std::string::npos) << check.out;
    }
    EXPECT_NE(pack.out.find(leftovers[2].string() + note), std::string::npos) << pack.out;
    ProcessResult record =
        tool("record " + (place / "clip.gif").string() + " --from 60 --data " + data.string());
    EXPECT_EQ(record.status, 0) << record.out;
    EXPECT_NE(record.out.find(leftovers[3].string() + note), std::string::npos) << record.out;
    for (const fs::path& path : others) EXPECT_EQ(check.out.find(path.string()), std::string::npos);
    for (const fs::path& path : leftovers) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(ModKitTest, PngsArePackedByColourWhateverOrderTheirPaletteIsIn) {
    // As ImageMagick writes an edited PNG: only the colours used, in the order the
    // pixels first use them.
    host::IndexedImage image = image_of("op4001.scr", scene4_palette);
    host::IndexedImage reordered = image;
    reordered.palette.clear();
    // -1 marks a colour not met yet. If the first pixels were 5, 5, 2, then 5 would become 0 and 2
    // would become 1, giving 0, 0, 1 and a palette that starts with colours 5 and 2. The colour is
    // taken from image, whose palette is still in the old order.
    std::vector<int> new_index(16, -1);
    for (uint8_t& index : reordered.indexes) {
        if (new_index[index] < 0) {
            new_index[index] = static_cast<int>(reordered.palette.size());
            reordered.palette.push_back(image.palette[index]);
        }
        index = static_cast<uint8_t>(new_index[index]);
    }
    // Turning the palette round and mirroring the indexes, 0 becoming 15 when all 16 colours are
    // used, keeps the colour of each pixel while changing the order once more; the assertion below
    // confirms that the indexes really differ from the original.
    std::reverse(reordered.palette.begin(), reordered.palette.end());
    for (uint8_t& index : reordered.indexes)
        index = static_cast<uint8_t>(reordered.palette.size() - 1 - index);
    ASSERT_NE(reordered.indexes, image.indexes);
    write_png(root_ / "reordered.png", reordered);
    const fs::path out = root_ / "reordered" / "op4001.scr";
    fs::create_directories(out.parent_path());
    ProcessResult packed =
        tool("png2scr " + (root_ / "reordered.png").string() + " " + out.string());
    ASSERT_EQ(packed.status, 0) << packed.out;
    EXPECT_EQ(bytes_of(out), bytes_of(root_ / "data" / "op4001.scr"));

    // A colour of no entry is named with the first pixel that has it.
    host::IndexedImage stray = image;
    // The whole palette entry changes, so each pixel that uses it turns magenta. Naming pixel 3,0
    // as the first relies on pixels 0 to 2 of this set having other indexes.
    stray.palette[stray.indexes[3]] = {255, 0, 255};
    write_png(root_ / "stray.png", stray);
    ProcessResult refused = tool("png2scr " + (root_ / "stray.png").string() + " " + out.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("stray.png: pixel 3,0 is colour 255,0,255 (#ff00ff), which is in "
                               "no entry of scene4_palette"),
              std::string::npos)
        << refused.out;

    // Scene 1 starts at night, many of its entries black; which black a pixel was
    // cannot be told from a reordered palette, and guessing would change the dawn.
    host::IndexedImage night = image_of("op1001.scr", scene1_palettes[0]);
    // Reversed in both places, the picture looks the same but its palette no longer has the order
    // of scene1_palettes[0], so the entries can be told by colour alone.
    std::reverse(night.palette.begin(), night.palette.end());
    for (uint8_t& index : night.indexes) index = static_cast<uint8_t>(15 - index);
    write_png(root_ / "night.png", night);
    ProcessResult ambiguous =
        tool("png2scr " + (root_ / "night.png").string() + " " + (root_ / "op1001.scr").string());
    EXPECT_EQ(ambiguous.status, 1);
    EXPECT_NE(ambiguous.out.find("share but the scene's later palettes tell apart"),
              std::string::npos)
        << ambiguous.out;
}

TEST_F(ModKitTest, APngWithoutItsOffsetChunkNeedsTheOriginSaid) {
    // op2002 lies at -8,40: taken at 0,0 it would land in the wrong place.
    host::IndexedImage image = image_of("op2002.scr", scene2_palette);
    image.origin.reset();
    const fs::path png = root_ / "no-offset.png";
    write_png(png, image);
    const fs::path out = root_ / "op2002.scr";
    const std::vector<uint8_t> original = bytes_of(root_ / "data" / "op2002.scr");

    ProcessResult refused = tool("png2scr " + png.string() + " " + out.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, png.string() +
                               ": has no offset chunk to say where the picture's origin is (some "
                               "editors drop it); give it with --origin X,Y or --like FILE.scr "
                               "(the picture it replaces)\n");
    EXPECT_FALSE(fs::exists(out));

    for (const std::string& option :
         {std::string("--origin -8,40"), "--like " + (root_ / "data" / "op2002.scr").string()}) {
        // Removed before each run, so the second option cannot pass on the file the first one
        // made.
        fs::remove(out);
        ProcessResult taken = tool("png2scr " + png.string() + " " + out.string() + " " + option);
        ASSERT_EQ(taken.status, 0) << option << ": " << taken.out;
        EXPECT_EQ(bytes_of(out), original) << option;
    }
}

TEST_F(ModKitTest, ATranslationIsCheckedAndThenShownInPlaceOfTheBuiltInText) {
    const std::string data = " --data " + (root_ / "data").string();
    const fs::path texts = root_ / "texts.json";
    const fs::path built_in = root_ / "built-in.png";
    const fs::path translated = root_ / "translated.png";
    // The doubled backslash in the calls leaves a JSON escape in the file, which is the line break
    // within a card.
    auto write_texts = [&](const std::string& json) { std::ofstream(texts) << json; };
    // The second line is 6 blanks and 45 characters; the blanks count, which makes the 51 columns
    // of the message.
    write_texts(
        "{\"story_credit_text\": \" STORY WRITTEN BY\\n"
        "      SOMEONE WITH FAR TOO LONG A NAME FOR ONE LINE\"}");
    ProcessResult refused =
        tool("snapshot --at 36 " + translated.string() + data + " --texts " + texts.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, texts.string() +
                               ": story_credit_text, line 2: 51 columns, a card's line holds at "
                               "most 40\n");
    EXPECT_FALSE(fs::exists(translated));

    // The story credit card is at its full level 36 seconds in.
    write_texts("{\"story_credit_text\": \" GESCHICHTE VON\\n      DER MORGENGILDE\"}");
    ASSERT_EQ(tool("snapshot --at 36 " + built_in.string() + data).status, 0);
    ProcessResult shown =
        tool("snapshot --at 36 " + translated.string() + data + " --texts " + texts.string());
    ASSERT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(bytes_of(translated), bytes_of(built_in));
    // The trace names the translated text as the one it replaces.
    ProcessResult trace = tool("trace" + data + " --texts " + texts.string());
    EXPECT_NE(trace.out.find(" show_text_card(story_credit_text) "), std::string::npos);
}

TEST_F(ModKitTest, CheckWarnsOfWhatPlaysButWillNotLookAsMeantAndStrictFailsThen) {
    // Takes the picture at index from the seed 4 set and clears only its pixels, so the blank one
    // still fits the place of the picture it stands in for.
    auto blank_picture = [](int index) {
        Picture picture = synthetic::random_pictures(4)[static_cast<size_t>(index)];
        std::fill(picture.pixels.begin(), picture.pixels.end(), 0);
        return picture_file_bytes(picture);
    };
    // The files are written over the set before the check; the warnings are texts that its output
    // must contain. A case with no warnings must also pass --strict.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
        std::vector<std::string> warnings;
    };
    std::vector<uint8_t> short_font = synthetic::random_font(4);
    // 4,096 bytes at 32 a glyph are codes 0 to 127, so a text drawn with later codes is blank.
    short_font.resize(4096);
    // The expected texts carry numbers that belong to these sets: 31 bytes per row is 31 x 8 = 248
    // pixels, 8 short of the 256 shown, and the 7,704 pixels are counted in the random op1001 of
    // seed 4, out of 256 x 32 = 8,192 in the band. Another seed needs another count.
    const std::vector<Case> cases = {
        {"clean", {}, {}},
        {"short-font",
         {{"opfont.fnt", short_font}},
         {"opfont.fnt: warning: is 4,096 bytes, short of the 8,192 a font holds; the glyphs past "
          "its end are blank",
          "opfont.fnt: warning: these texts will be blank: caption1_text, caption2_text, "
          "caption3_text"}},
        {"idle-frames",
         {{"op1002.scr", blank_picture(1)}, {"op1003.scr", blank_picture(2)}},
         {"op1003.scr: warning: frame 1, blit_picture(0,0,120,16,48,122,2) at 0:10.0, changes "
          "nothing on the screen",
          "op1002.scr: warning: frame 1, blit_picture(208,0,120,16,48,122,1) at "}},
        {"caption-band",
         {{"op1001.scr", picture_file_bytes(synthetic::random_pictures(4)[0])}},
         {"op1001.scr: warning: 7,704 pixels of the caption band (x 0 to 256, y 166 to 198) are "
          "not colour 0"}},
        {"small-background",
         {{"op3001.scr", picture_file_bytes(synthetic::random_picture(0, 0, 31, 200, 1))}},
         {"op3001.scr: warning: covers x 0 to 248, y 0 to 200, less than the scene shows (x 0 "
          "to 256, y 0 to 200); the rest stays colour 0"}},
    };
    for (const Case& c : cases) {
        const fs::path set = root_ / "check" / c.name;
        synthetic::write_data_set(set, 4);
        // Scene 1's background blank, so that nothing lies in the caption band.
        synthetic::write_file(set / "op1001.scr", blank_picture(0));
        // The case's own files come last, so the caption-band case can put a random op1001 back
        // over the blank one.
        for (const auto& [name, bytes] : c.files) synthetic::write_file(set / name, bytes);
        // The check runs inside the set without --data, so messages hold bare file names and the
        // directory is ".". INTRO_TOOL_PATH has to work from there as well.
        const std::string in_set = "cd " + set.string() + " && " + INTRO_TOOL_PATH;
        ProcessResult check = run_command(in_set + " check 2>&1");
        EXPECT_EQ(check.status, 0) << c.name << ": " << check.out;
        for (const std::string& warning : c.warnings)
            EXPECT_NE(check.out.find(warning), std::string::npos) << c.name << ": " << check.out;
        ProcessResult strict = run_command(in_set + " check --strict 2>&1");
        EXPECT_EQ(strict.status, c.warnings.empty() ? 0 : 1) << c.name << ": " << strict.out;
        if (c.warnings.empty()) {
            EXPECT_EQ(check.out, ".: the font and all twelve pictures are usable\n");
        }
    }
}

TEST_F(ModKitTest, TheMapsInTheDocsAreThoseOfTheDefaultPictures) {
    const fs::path unpacked = root_ / "docs-maps";
    ProcessResult unpack = tool("unpack " + std::string(INTRO_DATA_DIR) + " " + unpacked.string());
    ASSERT_EQ(unpack.status, 0) << unpack.out;
    for (const char* name : picture_names) {
        const std::string map = fs::path(name).replace_extension().string() + "-map.png";
        // The bytes are compared, so a change in how a PNG is written also calls for new maps,
        // even if they look the same.
        EXPECT_TRUE(bytes_of(unpacked / map) == bytes_of(fs::path(INTRO_DOCS_DIR) / "maps" / map))
            << "docs/maps/" << map
            << " is not the map of the default data; make the maps again with "
               "`cmake --build --preset release --target modding-maps` and commit them";
    }
}

}  // namespace

// The paths a modder and a translator take, each from a freshly unpacked kit: the
// edit, the command, and what it must say or make.
TEST_F(ModKitTest, ModderPathsSayWhatHappensAndLoseNoWork) {
    const std::string data = (root_ / "data").string();
    // Changes the first match alone and fails the test if there is none, so an edit cannot
    // silently do nothing when the kit's wording changes. The failed assertion leaves only the
    // lambda.
    auto replace_in = [](const fs::path& path, const std::string& from, const std::string& to) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << path << " lacks " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path) << text;
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& kit)> edit;
        // The first command gets the tool's path from tool(); one joined with && has to spell it
        // out, and runs only if the first ended with 0.
        std::string command;  // KIT, MOD and DATA stand for the directories
        int status;
        // Looked for anywhere in the output; an empty string is found in any text, so such a case
        // rests on the status and on after.
        std::string said;  // what the command prints, in part
        std::function<void(const fs::path& kit, const fs::path& mod)> after;
    };
    // The "23 more" of the unpack case: twelve pictures, twelve maps, opfont.txt, texts.json and
    // manifest.json make 27, less the four named. The translucent pixel 2 * 256 + 5 is 517, which
    // at 256 pixels a row is x 5, y 2. The lambdas that capture by reference are called within
    // this test, while replace_in still exists.
    const std::vector<Case> cases = {
        {"texts go through pack",
         [&](const fs::path& kit) {
             // No --texts is given to the trace, so its "texts: from" line shows that the mod's
             // own texts.json was picked up.
             replace_in(kit / "texts.json", " STORY WRITTEN BY", " HISTOIRE PAR");
         },
         "pack KIT MOD && " + std::string(INTRO_TOOL_PATH) + " trace --verbose --data MOD", 0,
         "texts: from ",
         [&](const fs::path& kit, const fs::path& mod) {
             EXPECT_EQ(bytes_of(mod / "texts.json"), bytes_of(kit / "texts.json"));
         }},
        {"unchanged texts stay out of the mod", [](const fs::path&) {}, "pack KIT MOD", 0, "",
         [](const fs::path&, const fs::path& mod) {
             EXPECT_FALSE(fs::exists(mod / "texts.json"));
         }},
        {"unpack over edits",
         [](const fs::path& kit) { std::ofstream(kit / "opfont.txt", std::ios::app) << "\n"; },
         "unpack DATA KIT", 1,
         "holds op1001.png, op1001-map.png, op1002.png, op1002-map.png and 23 more already, "
         "which unpack would replace with the data's; unpack into a new directory, or give "
         "--force to replace them",
         nullptr},
        {"a letter the font lacks",
         [&](const fs::path& kit) {
             replace_in(kit / "texts.json", " STORY WRITTEN BY", " HISTOIRE \u00c9CRITE PAR");
         },
         "pack KIT MOD", 1,
         "texts.json: story_credit_text, line 1: \"\u00c9\" (U+00C9) is not in the font; write E "
         "in its place",
         [](const fs::path&, const fs::path& mod) { EXPECT_FALSE(fs::exists(mod)); }},
        {"check refuses it too",
         [&](const fs::path& kit) {
             replace_in(kit / "texts.json", " STORY WRITTEN BY", " HISTOIRE \u00c9CRITE PAR");
         },
         "check --strict --data DATA --texts KIT/texts.json", 1, "write E in its place", nullptr},
        {"an RGBA PNG packs to the same picture",
         [](const fs::path& kit) { write_true_colour(kit / "op4001.png"); }, "pack KIT MOD", 0, "",
         [&](const fs::path&, const fs::path& mod) {
             // An RGBA PNG has no palette, so each index has to be found again from the colour.
             EXPECT_EQ(bytes_of(mod / "op4001.scr"), bytes_of(root_ / "data" / "op4001.scr"));
         }},
        {"a translucent pixel",
         [](const fs::path& kit) { write_true_colour(kit / "op4001.png", 2 * 256 + 5); },
         "pack KIT MOD", 1,
         "op4001.png: pixel 5,2 is translucent (alpha 128 of 255); a picture's pixels are opaque",
         nullptr},
        {"a colour that scene 1's night palette has in several entries",
         [](const fs::path& kit) { write_true_colour(kit / "op1001.png"); }, "pack KIT MOD", 1,
         " of scene1_palettes[0] share but the scene's later palettes tell apart, and a "
         "true-colour PNG cannot say which; paint in a palette where they differ: scr2png "
         "--palette scene1_palettes[5] writes the picture in it, and \"png_palette\": "
         "\"scene1_palettes[5]\" for it in manifest.json has pack read it so",
         nullptr},
        {"a palette the manifest names wrong",
         [&](const fs::path& kit) {
             replace_in(kit / "manifest.json", "\"png_palette\": \"scene4_palette\"",
                        "\"png_palette\": \"scene4_palete\"");
         },
         "pack KIT MOD", 1,
         "manifest.json: op4001.scr: png_palette: there is no palette \"scene4_palete\"", nullptr},
        {"a background as wide as the screen",
         [](const fs::path& kit) {
             host::IndexedImage wide = image_of("op1001.scr", scene1_palettes[0]);
             std::vector<uint8_t> rows;
             // Each row is copied and filled up with index 0, 64 of them for a 256-pixel row.
             // wide.width is still the old row length here, so it may change only after the loop.
             for (int y = 0; y < wide.height; ++y) {
                 auto row = wide.indexes.begin() + static_cast<long>(y) * wide.width;
                 rows.insert(rows.end(), row, row + wide.width);
                 rows.insert(rows.end(), 320 - wide.width, 0);
             }
             wide.width = 320;
             wide.indexes = rows;
             write_png(kit / "op1001.png", wide);
         },
         "pack KIT MOD && " + std::string(INTRO_TOOL_PATH) + " check --data MOD", 1,
         "mod/op1001.scr: covers x 0 to 320, wider than the view the scene shows (x "
         "0 to 256): the rest would be drawn into the border and on into the next rows. A "
         "background is at most 256 x 200 pixels at origin 0,0 (widths are whole bytes of 8 "
         "pixels; a screen pixel is 1.2 times as tall as it is wide)",
         nullptr},
        {"--data takes one directory", [](const fs::path&) {},
         "snapshot --data DATA KIT/shot.png --at 5", 0, "",
         [](const fs::path& kit, const fs::path&) { EXPECT_TRUE(fs::exists(kit / "shot.png")); }},
    };
    // Directories are named by number because the case names hold blanks, at which the shell would
    // split a path. Each case unpacks a kit of its own, so edits do not add up.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const fs::path where = root_ / "paths" / std::to_string(i);
        const fs::path kit = where / "kit", mod = where / "mod";
        ASSERT_EQ(tool("unpack " + data + " " + kit.string()).status, 0) << c.name;
        c.edit(kit);
        // Read after the edit and compared after the run: whatever the command does, it must not
        // touch the modder's font art.
        const std::vector<uint8_t> font_art = bytes_of(kit / "opfont.txt");
        std::string command = c.command;
        for (const auto& [word, path] :
             {std::pair{"KIT", kit.string()}, {"MOD", mod.string()}, {"DATA", data}}) {
            // The search begins at the front after each replacement, so it can end only while no
            // path contains the word it replaces.
            for (size_t at; (at = command.find(word)) != std::string::npos;)
                command.replace(at, std::string(word).size(), path);
        }
        ProcessResult run = tool(command);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << c.name << ": " << run.out;
        EXPECT_EQ(bytes_of(kit / "opfont.txt"), font_art) << c.name;
        if (c.after) c.after(kit, mod);
    }
}

TEST_F(ModKitTest, ATranslatedCaptionsOwnMeaningIsTheVideosSubtitle) {
    SKIP_UNLESS_TOOL(!host::find_on_path("ffmpeg").empty(), "ffmpeg is not installed");
    const fs::path texts = root_ / "meaning.json";
    // The delimiter json is needed because the text holds )" after French, which would close a
    // plain raw string.
    std::ofstream(texts) << R"json({"caption1_text": "LA LONGUE NUIT",
                                   "caption1_meaning": "The long night (in French)"})json";
    const fs::path out = root_ / "meaning.mp4";
    // The first caption shows from 11.23 s.
    ProcessResult recorded =
        tool("record " + out.string() + " --from 11 --to 12 --scale 1 --data " +
             (root_ / "data").string() + " --texts " + texts.string());
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    ProcessResult track =
        run_command("ffmpeg -v error -i " + out.string() + " -map 0:s -f webvtt - 2>&1");
    // The line breaks on both sides make the meaning a whole line of the track, not part of a
    // longer one.
    EXPECT_NE(track.out.find("\nThe long night (in French)\n"), std::string::npos) << track.out;
    EXPECT_EQ(track.out.find("drawing to its end"), std::string::npos) << track.out;
}
