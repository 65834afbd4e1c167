// The players' keys and what they show: the one key table, read as each host reads a
// key, the README's table of it, and the overlay's model of what is visible when.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "host/common/player_keys.h"
#include "host/common/player_overlay.h"
#include "host/window/text_layer.h"

namespace {

using host::KeyAction;
using host::KeyHost;
using host::KeyPress;
using host::NamedKey;

// The character stays 0 beside a named key. Since ctrl comes before alt, an Alt press must pass
// false for ctrl first, as the Alt+Enter row does.
KeyPress named(NamedKey key, bool ctrl = false, bool alt = false) {
    return KeyPress{key, 0, ctrl, alt};
}
// A control letter is held as the plain letter with the ctrl flag, not as its control code: Ctrl+Q
// is 'q' with ctrl set, never 0x11. The letter's case is kept, so both cases need rows of their
// own.
KeyPress typed(char c, bool ctrl = false) {
    return KeyPress{std::nullopt, c, ctrl, false};
}

TEST(PlayerKeys, EachHostTakesItsOwnKeysAndThePlayersOnlyWithThePlayer) {
    struct Case {
        KeyPress press;
        KeyHost host;
        bool player;
        // Empty means the host takes no action for the key in that state.
        std::optional<KeyAction> action;
    };
    // Many rows come in pairs that differ in one thing, so a failure points at the condition that
    // broke: Space with and without the player, F11 in the window and in the terminal, Enter with
    // and without Alt. Keep both halves of a pair when changing one.
    const Case cases[] = {
        {typed(' '), KeyHost::Window, true, KeyAction::TogglePause},
        {typed(' '), KeyHost::Window, false, std::nullopt},  // intro: Space is the program's
        {named(NamedKey::Left), KeyHost::Terminal, true, KeyAction::Back},
        {named(NamedKey::Right), KeyHost::Window, true, KeyAction::Forward},
        {named(NamedKey::Right, true), KeyHost::Window, true, std::nullopt},  // Ctrl: the program's
        {named(NamedKey::Home), KeyHost::Terminal, true, KeyAction::Restart},
        {typed('.'), KeyHost::Terminal, true, KeyAction::FrameStep},
        {typed('s'), KeyHost::Window, true, KeyAction::ToggleSubtitles},
        {typed('S'), KeyHost::Terminal, true, KeyAction::ToggleSubtitles},
        {typed('?'), KeyHost::Window, true, KeyAction::Help},
        {named(NamedKey::F1), KeyHost::Terminal, true, KeyAction::Help},
        {named(NamedKey::F2), KeyHost::Terminal, true, std::nullopt},
        {named(NamedKey::F11), KeyHost::Window, false, KeyAction::ToggleFullscreen},
        {named(NamedKey::F11), KeyHost::Terminal, true, std::nullopt},  // the program's there
        {named(NamedKey::Enter, false, true), KeyHost::Window, false, KeyAction::ToggleFullscreen},
        {named(NamedKey::Enter), KeyHost::Window, true, std::nullopt},
        {named(NamedKey::F12), KeyHost::Window, false, KeyAction::Screenshot},
        {typed('z', true), KeyHost::Terminal, false, KeyAction::Suspend},
        {typed('z', true), KeyHost::Window, true, std::nullopt},
        {typed('q', true), KeyHost::Window, false, KeyAction::Quit},
        {typed('Q', true), KeyHost::Terminal, false, KeyAction::Quit},
        {typed('c', true), KeyHost::Terminal, false, KeyAction::Interrupt},
        {typed('q'), KeyHost::Window, true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::key_action(c.press, c.host, c.player), c.action)
            << "named " << c.press.named.has_value() << " character '" << c.press.character
            << "' ctrl " << c.press.ctrl << " alt " << c.press.alt << " in the "
            << (c.host == KeyHost::Window ? "window" : "terminal") << " player " << c.player;
    }
}

TEST(PlayerKeys, ADosKeyStandsForItsNameOrItsControlLetter) {
    struct Case {
        host::DosKey dos;
        KeyPress press;
    };
    const Case cases[] = {
        {{0, 0x4B}, named(NamedKey::Left)},
        {{0, 0x47}, named(NamedKey::Home)},
        {{0, 0x3B}, named(NamedKey::F1)},
        {{0x0D, 0x1C}, named(NamedKey::Enter)},
        {{0x0D, 0}, named(NamedKey::Enter)},  // as a terminal sends it: no scan code
        {{0x1B, 0}, named(NamedKey::Escape)},
        {{0x09, 0}, named(NamedKey::Tab)},
        {{0x08, 0}, named(NamedKey::Backspace)},
        {{0x11, 0}, typed('q', true)},
        {{0x03, 0}, typed('c', true)},
        {{0x1A, 0}, typed('z', true)},
        {{' ', 0}, typed(' ')},
        {{'S', 0}, typed('S')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::key_press_of(c.dos), c.press)
            << int(c.dos.character) << " " << int(c.dos.scan_code);
    }
}

TEST(PlayerKeys, OnlySeeksAndFrameStepsRepeatWhenHeld) {
    for (KeyAction action :
         {KeyAction::Back, KeyAction::Forward, KeyAction::Restart, KeyAction::FrameStep})
        EXPECT_TRUE(host::action_repeats(action)) << int(action);
    // Repeating a switch while its key is held would flip it back and forth, and the outcome would
    // depend on how long the key was down.
    for (KeyAction action : {KeyAction::TogglePause, KeyAction::ToggleSubtitles, KeyAction::Help,
                             KeyAction::ToggleFullscreen, KeyAction::Screenshot, KeyAction::Quit})
        EXPECT_FALSE(host::action_repeats(action)) << int(action);
}

// The README's table of keys: the key column (without its backticks) and whether the
// window and the terminal columns say it is theirs.
TEST(PlayerKeys, TheReadmesTableListsEveryRowOfTheKeyTable) {
    std::ifstream readme(INTRO_README);
    ASSERT_TRUE(readme) << INTRO_README;
    std::string line;
    // The loop stops at the heading or at the end of the file. Only the end leaves the stream
    // failed, which is how the check after it tells the two apart.
    while (std::getline(readme, line) && line.find("| Key | Window | Terminal |") == line.npos) {
    }
    ASSERT_TRUE(readme) << "no table of keys";
    std::getline(readme, line);  // | --- |
    std::vector<std::string> read;
    // The first line without a bar ends the table.
    while (std::getline(readme, line) && line.find('|') != line.npos) {
        std::vector<std::string> cells;
        // Dropping all up to the first bar makes the key column cell 0. A closing bar adds no
        // empty cell, as getline finds nothing after it. A bar inside a cell would split it and
        // shift the columns.
        std::stringstream row(line.substr(line.find('|') + 1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            std::string text;
            for (char c : cell) {
                if (c != '`') text += c;
            }
            // A blank cell is handled too: the first search finds nothing and erases the whole
            // text, then the second gives npos, which plus 1 wraps to 0, and erasing from 0 leaves
            // it empty.
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            cells.push_back(text);
        }
        ASSERT_GE(cells.size(), 3u) << line;
        // Only a lone dash says a key is not the host's; other text, even an empty cell, counts as
        // its own. A row of F11, some text and a dash becomes "F11 window".
        read.push_back(cells[0] + (cells[1] != "—" ? " window" : "") +
                       (cells[2] != "—" ? " terminal" : ""));
    }
    std::vector<std::string> defined;
    for (const host::KeyRow& row : host::key_rows()) {
        defined.push_back(std::string(row.keys) + (row.window ? " window" : "") +
                          (row.terminal ? " terminal" : ""));
    }
    // The lists are compared in order, so the README must keep the key table's order as well as
    // its rows.
    EXPECT_EQ(read, defined);
}

TEST(PlayerKeys, TheTerminalsControlsFitItsWidthOverPagesThatHoldEveryControl) {
    for (size_t width : {size_t{300}, size_t{80}, size_t{40}}) {
        const std::vector<std::string> pages = host::control_pages(KeyHost::Terminal, width);
        ASSERT_FALSE(pages.empty());
        std::string all;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_LE(pages[i].size(), width) << width << ": " << pages[i];
            // "F1 more" has to end each page but the last, where there is nothing further to turn
            // to. It counts towards the width checked above.
            const bool more = pages[i].ends_with("F1 more");
            EXPECT_EQ(more, i + 1 < pages.size()) << width << ": " << pages[i];
            // The line break keeps a control cut in two by a page's end from being found below as
            // if it were whole.
            all += pages[i] + "\n";
        }
        for (const host::ControlLine& line : host::control_lines(KeyHost::Terminal)) {
            EXPECT_NE(all.find(std::string(line.keys) + " " + std::string(line.action)),
                      std::string::npos)
                << width << " lacks " << line.keys;
        }
        if (width == 300) {
            EXPECT_EQ(pages.size(), 1u);
        }
    }
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(PlayerOverlay, ShowsTheDisplayAfterAControlFadesItAndShowsTheHintLate) {
    // Times are handed to the overlay as arguments, so seconds of display pass here without any
    // sleeping.
    const Clock::time_point t0{};
    host::PlayerOverlay overlay({.osd = true, .subtitles = false}, true);
    EXPECT_EQ(overlay.visible(t0), host::PlayerOverlay::Visible{});
    EXPECT_EQ(overlay.next_change(t0, true), std::nullopt) << "nothing to wait for";

    EXPECT_TRUE(overlay.take(KeyAction::TogglePause, false, t0)) << "the host pauses";
    struct Moment {
        milliseconds at;
        bool display;
        int alpha;
        std::optional<milliseconds> next_fading;  // next change, for a host that fades
        std::optional<milliseconds> next_still;   // and one that does not
    };
    // The display is opaque until 1500 ms, then fades to nothing at 2000. At 1750 half the fade is
    // left: 255 * 250 / 500 is 127.5, cut to 127. A fading host is woken 33 ms on during the fade,
    // the other 100 ms on, but no later than the end: from 1950 it gets 2000, not 2050.
    const Moment moments[] = {
        {milliseconds(0), true, 255, milliseconds(100), milliseconds(100)},
        {milliseconds(1400), true, 255, milliseconds(1500), milliseconds(1500)},
        {milliseconds(1750), true, 127, milliseconds(1783), milliseconds(1850)},
        {milliseconds(1950), true, 25, milliseconds(1983), milliseconds(2000)},
        {milliseconds(2000), false, 0, std::nullopt, std::nullopt},
    };
    for (const Moment& m : moments) {
        const auto shown = overlay.visible(t0 + m.at);
        EXPECT_EQ(shown.display, m.display) << m.at.count();
        EXPECT_EQ(shown.alpha, m.alpha) << m.at.count();
        auto at = [&](std::optional<milliseconds> d) {
            return d ? std::optional(t0 + *d) : std::nullopt;
        };
        EXPECT_EQ(overlay.next_change(t0 + m.at, true), at(m.next_fading)) << m.at.count();
        EXPECT_EQ(overlay.next_change(t0 + m.at, false), at(m.next_still)) << m.at.count();
    }

    // By 5000 ms the display has gone, so the hint is the only change left to wait for.
    const auto wait = t0 + milliseconds(5000);
    overlay.awaiting_from(wait);
    // If this call restarted the wait, the hint would come a second later and the check at
    // HINT_AFTER would fail.
    overlay.awaiting_from(wait + milliseconds(1000));  // the same wait goes on
    EXPECT_EQ(overlay.next_change(wait, false), wait + host::HINT_AFTER);
    EXPECT_FALSE(overlay.visible(wait + host::HINT_AFTER - milliseconds(1)).hint);
    EXPECT_TRUE(overlay.visible(wait + host::HINT_AFTER).hint);
    // This shows that the control hides the hint only while HINT_AFTER is under 4 seconds; with a
    // longer one the hint would not be due yet.
    overlay.take(KeyAction::Back, false, wait + milliseconds(4000));
    EXPECT_FALSE(overlay.visible(wait + milliseconds(4000)).hint) << "a control ends the wait";
}

TEST(PlayerOverlay, SwitchesItsOwnListsAndIgnoresHeldSwitches) {
    const Clock::time_point t0{};
    host::PlayerOverlay overlay({.osd = true, .subtitles = false}, true);
    // The second argument says the key is held. The result is false when the host has nothing to
    // do, either because the overlay switched its own list or because it ignored a held switch.
    EXPECT_FALSE(overlay.take(KeyAction::Help, false, t0));
    EXPECT_TRUE(overlay.visible(t0).help);
    EXPECT_FALSE(overlay.take(KeyAction::Help, true, t0)) << "held";
    EXPECT_TRUE(overlay.visible(t0).help);
    EXPECT_FALSE(overlay.take(KeyAction::ToggleSubtitles, false, t0));
    EXPECT_TRUE(overlay.visible(t0).subtitles);
    EXPECT_EQ(overlay.visible(t0).message, "subtitles on");
    EXPECT_TRUE(overlay.take(KeyAction::Forward, true, t0)) << "a held seek goes on";
    EXPECT_EQ(overlay.visible(t0).message, "") << "the control's display has no message";
    EXPECT_FALSE(overlay.take(KeyAction::TogglePause, true, t0)) << "a held pause would flicker";
    EXPECT_TRUE(overlay.take(KeyAction::Quit, false, t0));
}

TEST(PlayerOverlay, TheHelpKeyTurnsTheControlsPagesThenClosesThem) {
    const Clock::time_point t0{};
    host::PlayerOverlay overlay({.osd = true, .subtitles = false}, true);
    overlay.set_help_pages(3);
    // Three pages make a cycle of four presses: open at page 0, turn to 1 and 2, then close, which
    // puts the page back to 0 for the next opening.
    const std::pair<bool, int> after_each[] = {
        {true, 0}, {true, 1}, {true, 2}, {false, 0}, {true, 0}};
    for (const auto& [shown, page] : after_each) {
        overlay.take(KeyAction::Help, false, t0);
        EXPECT_EQ(overlay.visible(t0).help, shown);
        EXPECT_EQ(overlay.help_page(), page);
    }
}

TEST(PlayerOverlay, WithoutTheDisplayShowsOnlySubtitlesAndWithoutThePlayerOnlyMessages) {
    const Clock::time_point t0{};
    host::PlayerOverlay bare({.osd = false, .subtitles = true}, true);
    bare.take(KeyAction::Help, false, t0);
    bare.take(KeyAction::Forward, false, t0);
    bare.awaiting_from(t0);
    // The whole state is compared, so help, the control's display or the hint showing through
    // would each fail, though all three were asked for above.
    host::PlayerOverlay::Visible subtitles_only;
    subtitles_only.subtitles = true;
    EXPECT_EQ(bare.visible(t0 + milliseconds(5000)), subtitles_only);
    EXPECT_EQ(bare.next_change(t0, true), std::nullopt);

    host::PlayerOverlay program({.osd = true, .subtitles = false}, false);
    program.message("saved screen-001.png", t0);
    program.take(KeyAction::Help, false, t0);
    const auto shown = program.visible(t0);
    EXPECT_FALSE(shown.display) << "no position without the player";
    EXPECT_FALSE(shown.help);
    EXPECT_EQ(shown.message, "saved screen-001.png");
    // With no running position to redraw, the host can sleep until the message ends instead of
    // waking every 100 ms.
    EXPECT_EQ(program.next_change(t0, false), t0 + host::DISPLAY_SHOWN) << "no clock to run";
}

// The relative luminance of an sRGB colour, 0 to 1.
double luminance(uint32_t rgb) {
    // Undoes the sRGB curve: a channel is scaled to 0 to 1, then made linear, with a straight
    // piece near black.
    auto channel = [](uint32_t value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Bits above the low 24 are masked off.
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

TEST(PlayerOverlay, TextOnItsGroundKeepsAContrastOfFourAndAHalfOverAnyPicture) {
    const double ground = (host::TEXT_GROUND >> 24) / 255.0;  // a black ground's opacity
    const uint32_t ink = host::TEXT_INK & 0xFFFFFF;
    // White, bright grass, a sky blue, mid grey and black under the ground.
    for (uint32_t under : {0xFFFFFFu, 0x55FF55u, 0x55FFFFu, 0x808080u, 0x000000u}) {
        uint32_t seen = 0;
        for (int shift : {16, 8, 0}) {
            // Black adds no light of its own, so the ground only dims the picture: at an opacity
            // of 0.8 a white channel of 255 shows as 51. Rounding matters, as a product a hair
            // under 51 would be cut to 50 by the cast alone.
            const auto channel =
                static_cast<uint32_t>(std::lround(((under >> shift) & 0xFF) * (1 - ground)));
            seen |= channel << shift;
        }
        // The ink must be the lighter of the two, or the ratio falls below 1. White on black would
        // give 1.05 / 0.05, or 21. White under the ground is the hardest case, as it lets the most
        // light through.
        const double contrast = (luminance(ink) + 0.05) / (luminance(seen) + 0.05);
        EXPECT_GE(contrast, 4.5) << std::hex << under;
    }
}

}  // namespace
