// The player's clock, seeks, frame steps and the caption watcher, on the whole
// presentation with a synthetic data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "host/common/overlay_text.h"
#include "host/common/player.h"
#include "host/common/player_wait.h"
#include "host/common/presentation.h"
#include "host/common/program_end.h"
#include "host/common/step_trace.h"
#include "host/play/data_watch.h"
#include "machine/player_clock.h"
#include "machine/render.h"
#include "support/last_frame.h"
#include "support/scratch_directory.h"
#include "support/test_machine.h"
#include "synthetic_data.h"
#include "system/assets/picture_file.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"
#include "system/text/cards.h"

namespace {

namespace fs = std::filesystem;
using machine::Cycles;
using machine::PIT_HZ;

// The real time gone by since `since`, as the clock's cycles, rounded up: the most a
// real-time clock started after `since` can have moved on.
Cycles cycles_since(std::chrono::steady_clock::time_point since) {
    const auto gone = std::chrono::steady_clock::now() - since;
    return machine::scale_ceil<PIT_HZ, 1'000'000'000>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(gone).count());
}

TEST(PlayerClock, CatchesUpVirtuallyThenPausesStepsAndResumes) {
    // PIT_HZ cycles make one second, so this clock has to catch up to second 10 before it follows
    // real time.
    machine::PlayerClock clock(10 * PIT_HZ);
    EXPECT_TRUE(clock.catching_up());
    clock.idle_until(4 * PIT_HZ);
    EXPECT_EQ(clock.now(), 4 * PIT_HZ) << "jumps while catching up";
    clock.pause();
    // The deadline lies beyond the start, so the catching up is cut off at second 10, where the
    // earlier pause takes hold.
    clock.idle_until(12 * PIT_HZ);
    EXPECT_FALSE(clock.catching_up());
    EXPECT_EQ(clock.now(), 10 * PIT_HZ) << "a pause asked for on the way holds at the start";
    // Real time has to pass here, or a clock that ignored the pause could still show the same
    // value.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // On a paused clock this returns without reaching its deadline. A caller must not take the
    // return as proof that the time has come.
    clock.idle_until(11 * PIT_HZ);
    EXPECT_EQ(clock.now(), 10 * PIT_HZ) << "paused, the time stands still";
    clock.step(100);
    EXPECT_EQ(clock.now(), 10 * PIT_HZ + 100);
    clock.resume();
    EXPECT_GE(clock.now(), 10 * PIT_HZ + 100);
    EXPECT_LT(clock.now(), 11 * PIT_HZ) << "goes on from the moment it was paused at";
    // The clock already stands at 10 s + 100 cycles or later, so a step of one second that took
    // effect would carry it past 11 s and fail the next check.
    clock.step(PIT_HZ);
    EXPECT_LT(clock.now(), 11 * PIT_HZ) << "a frame step is for a paused clock only";
}

class PlayerTest : public MachineTest {
  protected:
    // The data set has to be on disk before a test loads it, and the machine must look in the same
    // directory that screen_at() uses for its reference screens.
    PlayerTest() {
        synthetic::write_data_set(directory_, 9);
        machine().set_data_directory(directory_);
    }

    machine::Frame screen_at(Cycles moment) {
        return testing_support::screen_at(directory_, moment);
    }

    testing_support::ScratchDirectory scratch_;
    // Bound to the path held by scratch_, so it must stay declared after it: members are
    // initialised in the order of their declaration.
    const fs::path& directory_ = scratch_.path();
};

// Acts at the first wait in real time after each start: checks the screen, then gives
// the next control; paused, it steps frames. Each landing keeps the moment its play
// was asked to start from and the longest real time that play can have run since, so
// that where it landed is checked exactly however slowly the machine runs.
class ScriptedHost final : public machine::Host {
  public:
    struct Landing {
        Cycles at;
        Cycles target;
        Cycles most_played;
        machine::Frame screen;
        // The position once the next seek was worked out: it lies between this and `at`.
        Cycles left = 0;
    };
    ScriptedHost(host::Player& player, Cycles start, std::vector<host::PlayerControl> controls)
        : player_(player), controls_(std::move(controls)), target_(start) {}

    void idle(machine::Machine& machine, Cycles deadline) override {
        if (!player_.paused()) machine.clock().idle_until(deadline);
        if (player_.catching_up()) return;
        if (player_.paused()) {
            paused_positions.push_back(player_.position());
            if (paused_positions.size() == 3) throw host::ProgramEnded{7};
            player_.apply(host::PlayerControl::FrameStep);
            return;
        }
        if (landed_play_ == player_.plays()) return;
        landed_play_ = player_.plays();
        const Cycles most_played = cycles_since(asked_at_);
        landings.push_back({player_.position(), target_, most_played, {}});
        machine::render_screen(machine.vga(), landings.back().screen);
        if (next_ == controls_.size()) throw host::ProgramEnded{3};
        const host::PlayerControl control = controls_[next_++];
        // The seek asked for, as the player works it out, thrown as the player would.
        if (auto target = player_.seek_target(control)) {
            landings.back().left = player_.position();
            target_ = *target;
            asked_at_ = std::chrono::steady_clock::now();
            throw host::Seek{*target};
        }
        player_.apply(control);
    }

    std::vector<Landing> landings;
    std::vector<Cycles> paused_positions;

  private:
    host::Player& player_;
    std::vector<host::PlayerControl> controls_;
    size_t next_ = 0;
    int landed_play_ = 0;
    Cycles target_;
    std::chrono::steady_clock::time_point asked_at_ = std::chrono::steady_clock::now();
};

TEST_F(PlayerTest, SeeksLandOnTheScreenOfTheirMomentAndFrameStepsMoveAPausedClock) {
    const Cycles length = host::presentation_length();
    ASSERT_GT(length, 60 * PIT_HZ);
    const Cycles start = 20 * PIT_HZ;
    host::Player player(machine(), length);
    using C = host::PlayerControl;
    ScriptedHost script(player, start,
                        {C::Forward, C::Forward, C::Back, C::Restart, C::TogglePause});
    machine().set_host(&script);
    try {
        player.run(start, [] { return static_cast<int>(run_intro()); });
        FAIL() << "the script ends the program";
    } catch (const host::ProgramEnded& end) {
        EXPECT_EQ(end.status, 7);
    }
    ASSERT_EQ(script.landings.size(), 5u);
    // Each seek goes 5 s on or back from where the play before it was when it was
    // asked for (a moment after it landed, as it ran on in real time), Home to 0.
    const auto& landings = script.landings;
    const std::vector<Cycles> steps = {host::SEEK_STEP, host::SEEK_STEP, -host::SEEK_STEP};
    EXPECT_EQ(landings[0].target, start);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GE(landings[i].target, landings[i - 1].at + steps[i - 1]) << i;
        EXPECT_LE(landings[i].target, landings[i - 1].left + steps[i - 1]) << i;
    }
    EXPECT_EQ(landings[4].target, 0);
    for (size_t i = 0; i < landings.size(); ++i) {
        // The first wait in real time ends after the moment, by no more than the real
        // time that play had.
        EXPECT_GE(landings[i].at, landings[i].target) << i;
        EXPECT_LE(landings[i].at, landings[i].target + landings[i].most_played) << i;
        EXPECT_TRUE(landings[i].screen == screen_at(landings[i].target)) << "landing " << i;
    }
    ASSERT_EQ(script.paused_positions.size(), 3u);
    EXPECT_EQ(script.paused_positions[1], script.paused_positions[0] + host::FRAME_STEP);
    EXPECT_EQ(script.paused_positions[2], script.paused_positions[1] + host::FRAME_STEP);
}

// In the final wait of the first play, changes a data file, lets the watch look for a
// while, then seeks, which plays the whole presentation again; in the second play's
// final wait it keeps the screen and gives a key.
class ChangingHost final : public machine::Host {
  public:
    ChangingHost(host::Player& player, std::function<void()> change)
        : player_(player), change_(std::move(change)) {}

    void idle(machine::Machine& machine, Cycles deadline) override {
        machine.clock().idle_until(deadline);
        // Past the last frame: in the final wait.
        if (machine.now() <= player_.length()) return;
        const auto now = std::chrono::steady_clock::now();
        if (player_.plays() == 1) {
            if (!changed_at_) {
                change_();
                changed_at_ = now;
            } else if (now - *changed_at_ > std::chrono::milliseconds(1200)) {
                throw host::Seek{player_.length()};
            }
            return;
        }
        // A real-time wait may end late, past the moment of the last frame before it is
        // drawn; only the final wait asks to idle past that moment.
        if (player_.plays() == 2 && deadline > player_.length() &&
            !machine.keyboard().has_character()) {
            machine::render_screen(machine.vga(), shown);
            machine.keyboard().press_character('x');
        }
    }

    machine::Frame shown{};

  private:
    host::Player& player_;
    std::function<void()> change_;
    std::optional<std::chrono::steady_clock::time_point> changed_at_;
};

// Plays the data of `directory` under a watch of it, `change` made in the first play's
// final wait: how it ended, the screen of the second play's final wait, and what the
// watch said.
struct WatchedRun {
    int status = -1;
    int plays = 0;
    machine::Frame shown{};
    std::string said;
};

WatchedRun play_watched(machine::Machine& machine, const fs::path& directory,
                        std::function<void()> change) {
    auto files = host::read_sound_data({directory});
    if (!files) {
        ADD_FAILURE() << "the data before the change does not load:\n"
                      << host::fault_lines(files.fault());
        return {};
    }
    machine.hold_files(*files);
    host::Player player(machine, host::presentation_length());
    ChangingHost changing(player, std::move(change));
    std::ostringstream messages;
    host::DataWatch watch(changing, {directory}, {}, messages);
    machine.set_host(&watch);
    WatchedRun run;
    run.status = player.run(player.length(), [] { return static_cast<int>(run_intro()); });
    run.plays = player.plays();
    run.shown = changing.shown;
    run.said = messages.str();
    return run;
}

TEST_F(PlayerTest, AChangedFileNeverEndsThePlayerWhichPlaysOnWhatItChecked) {
    const int index = 4;
    const fs::path file = directory_ / picture_names[index];
    const std::vector<uint8_t> original = picture_file_bytes(synthetic::random_pictures(9)[index]);
    auto same_size_and_time_but_bad = [&] {
        std::vector<uint8_t> bad = original;
        bad[7] = static_cast<uint8_t>(bad[7] + 1);  // 256 rows more than it holds
        const fs::path swapped = directory_ / "swapped";
        synthetic::write_file(swapped, bad);
        fs::last_write_time(swapped, fs::last_write_time(file));
        fs::rename(swapped, file);
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        std::string reported;
    } cases[] = {
        {"cut short",
         [&] {
             synthetic::write_file(file, {1, 2, 3});
         },
         "header is 3 bytes, it needs 8"},
        {"removed", [&] { fs::remove(file); }, "cannot be opened"},
        {"swapped by a rename, the same size and time", same_size_and_time_but_bad,
         "pixel data is"},
    };
    const machine::Frame want = testing_support::last_frame(directory_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        synthetic::write_file(file, original);
        const WatchedRun run = play_watched(machine(), directory_, c.apply);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.plays, 2);
        EXPECT_TRUE(run.shown == want);
        EXPECT_NE(run.said.find(file.string() + ": " + c.reported), std::string::npos) << run.said;
        EXPECT_NE(run.said.find("(playing on with the data before)"), std::string::npos);
    }
}

TEST_F(PlayerTest, SoundChangesPlayAgainWithANoteNamingTheFirstFileAndCountingTheRest) {
    const std::vector<Picture> others = synthetic::random_pictures(10);
    auto rewrite = [&](int index) {
        synthetic::write_file(directory_ / picture_names[index], picture_file_bytes(others[index]));
    };
    const std::string dir = directory_.string() + "/";
    const struct {
        const char* change;
        std::function<void()> apply;
        std::string note;
    } cases[] = {
        {"one picture", [&] { rewrite(4); },
         dir + "op2002.scr: note: changed; playing again from "},
        {"the font and two pictures",
         [&] {
             synthetic::write_file(directory_ / FONT_NAME, synthetic::random_font(10));
             rewrite(0);
             rewrite(11);
         },
         dir + "opfont.fnt: note: changed, with 2 more files; playing again from "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        synthetic::write_data_set(directory_, 9);
        const WatchedRun run = play_watched(machine(), directory_, c.apply);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.plays, 2);
        // Said once, when the data is played again, in the final wait past the last frame.
        const std::string& said = run.said;
        ASSERT_EQ(said.rfind(c.note, 0), 0u) << said;
        const double from = std::stod(said.substr(c.note.size()));
        EXPECT_GE(from, machine::cycles_to_seconds(host::presentation_length()) - 0.1) << said;
        EXPECT_EQ(said.substr(said.size() - 3), " s\n") << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(PlayerTest, SeeksGoNoFurtherThanTheStartAndTheFinalWait) {
    host::Player player(machine(), 60 * PIT_HZ);
    player.run(58 * PIT_HZ, [&] {
        machine().clock().idle_until(58 * PIT_HZ);
        // Only two seconds remain of the 60, so the seek stops at the end.
        EXPECT_EQ(player.seek_target(host::PlayerControl::Forward), 60 * PIT_HZ);
        // Back from 58 s gives about 53 s. The window of one second leaves room for the real time
        // that passes before each call.
        EXPECT_GE(player.seek_target(host::PlayerControl::Back), 53 * PIT_HZ);
        EXPECT_LT(player.seek_target(host::PlayerControl::Back), 54 * PIT_HZ);
        EXPECT_EQ(player.seek_target(host::PlayerControl::Restart), 0);
        // A pause has no target moment, which the empty optional expresses.
        EXPECT_EQ(player.seek_target(host::PlayerControl::TogglePause), std::nullopt);
        return 0;
    });
    player.run(2 * PIT_HZ, [&] {
        machine().clock().idle_until(2 * PIT_HZ);
        // A full step back from 2 s would fall before the beginning, so the target is held at 0.
        EXPECT_EQ(player.seek_target(host::PlayerControl::Back), 0);
        return 0;
    });
}

// Checks after every step that the caption's rows hold ink exactly while the watcher
// says a caption is shown.
class CheckedCaptions final : public StepWatcher {
  public:
    CheckedCaptions(host::CaptionWatcher& watcher, const machine::Vga& vga)
        : watcher_(watcher), vga_(vga) {}
    void step_begin(const Step& step) override { watcher_.step_begin(step); }
    void step_end() override {
        bool ink = false;
        for (int y = CAPTION_TOP; y < CAPTION_TOP + 8; ++y) {
            for (int x = 0; x < machine::SCREEN_WIDTH; ++x) ink = ink || vga_.pixel(x, y) == 2;
        }
        // A caption is drawn in colour 2 on the scene's own pixels: only its presence
        // is certain; its absence shows once the watcher says it went.
        if (watcher_.showing()) {
            EXPECT_TRUE(ink);
        }
        steps_shown += watcher_.showing() ? 1 : 0;
    }
    void ticks_waited(uint16_t) override {}
    int steps_shown = 0;

  private:
    host::CaptionWatcher& watcher_;
    const machine::Vga& vga_;
};

TEST_F(PlayerTest, CaptionWatcherSeesEachCaptionFromItsDrawingToItsClearing) {
    host::CaptionWatcher captions(machine());
    CheckedCaptions checked(captions, vga());
    // Has to be in place before the loading and playing below, so that their steps reach the
    // watcher.
    host::WatchSteps watch(checked);
    ASSERT_TRUE(load_data());
    play_to_last_frame();
    const auto& cues = captions.cues();
    ASSERT_EQ(cues.size(), 3u);
    const uint16_t held_ticks[] = {120, 240, 240};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cues[i].caption, i);
        // An assertion, because the next line dereferences the end, which is empty for a cue that
        // was never closed.
        ASSERT_TRUE(cues[i].end);
        // Cue times are in cycles, so the ticks are multiplied by the timer's period: the first
        // caption lasts 120 periods.
        EXPECT_EQ(*cues[i].end - cues[i].start, held_ticks[i] * machine().pit().period()) << i;
    }
    EXPECT_EQ(cues[0].english(), "The long night was drawing to its end");
    EXPECT_EQ(cues[1].english(), "Soon the eastern sky began to turn rose");
    EXPECT_EQ(cues[2].english(), "Towards a new day");
    EXPECT_EQ(cues[1].end, cues[2].start) << "the third follows the second at once";
    EXPECT_FALSE(captions.showing());
    EXPECT_GT(checked.steps_shown, 0);
}

}  // namespace

namespace {

TEST_F(MachineTest, OverlayTextDrawsTheLoadedGlyphsScaledWithAShadowAndClipped) {
    // Glyph 'A': a single pixel at row 1, column 2.
    font_glyphs['A'][4 * 1 + 1] = 0x20;
    host::OverlayFont font = host::OverlayFont::from_loaded_font();
    font_glyphs = {};  // the copy stays
    std::vector<uint32_t> pixels(20 * 10, 0);
    host::RgbaImage image{pixels, 20, 10, 20};
    // At scale 2 from x 2, column 2 lands at 2 + 2 * 2 = 6, and row 1 lands at y 2.
    font.draw(image, 2, 0, "AA", 2, 0xFFFFFFFFu, 0xFF000000u);
    auto at = [&](int x, int y) { return pixels[y * 20 + x]; };
    // Each font pixel is 2x2: the first glyph's at (6..7, 2..3), its shadow 2 further.
    EXPECT_EQ(at(6, 2), 0xFFFFFFFFu);
    EXPECT_EQ(at(7, 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(8, 4), 0xFF000000u);
    EXPECT_EQ(at(5, 2), 0u);
    // The second glyph starts 16 pixels on, at 22: outside the image, left out.
    int set = 0;
    for (uint32_t p : pixels) set += p != 0;
    // Counting the whole image also catches bad clipping: x 22 in a row of 20 pixels would wrap to
    // column 2 of the next row and raise the count.
    EXPECT_EQ(set, 4 + 4) << "one 2x2 glyph pixel and its shadow";
    // Two glyphs of 8 pixels each, doubled.
    EXPECT_EQ(host::OverlayFont::text_width("AA", 2), 32);
}

}  // namespace

namespace {

// Seeks once, from the first wait in real time of the first play, to `target`; at the
// first wait in real time after it, notes the caption the player says is shown.
class SeekOnce final : public machine::Host {
  public:
    SeekOnce(host::Player& player, Cycles target) : player_(player), target_(target) {}

    void idle(machine::Machine& machine, Cycles deadline) override {
        if (player_.catching_up()) {
            machine.clock().idle_until(deadline);
            return;
        }
        if (player_.plays() == 1) {
            asked_at_ = std::chrono::steady_clock::now();
            throw host::Seek{target_};
        }
        landed_at = player_.position();
        most_played = cycles_since(asked_at_);
        caption = player_.captions().showing();
        throw host::ProgramEnded{0};
    }

    Cycles landed_at = 0;
    // The most real time the play after the seek can have had when it landed.
    Cycles most_played = 0;
    std::optional<int> caption;

  private:
    host::Player& player_;
    Cycles target_;
    std::chrono::steady_clock::time_point asked_at_;
};

TEST_F(PlayerTest, ASeekFromAnyCardOrSceneFindsTheCaptionShownAtItsTarget) {
    // From the dedication and title cards, scene 1 before, in and after its captions,
    // each later scene and each credit card...
    const double starts[] = {2, 6, 10, 12, 26, 31, 36, 42, 50, 53, 58, 62};
    // ...into each caption, between the first two, and after the last.
    struct Target {
        double at;
        std::optional<int> caption;
    };
    const Target targets[] = {
        {12.2, 0}, {14.7, std::nullopt}, {18, 1}, {22, 2}, {31, std::nullopt}};
    for (double start : starts) {
        for (const Target& target : targets) {
            host::Player player(machine(), host::presentation_length());
            SeekOnce seek(player, machine::seconds_to_cycles(target.at));
            machine().set_host(&seek);
            try {
                player.run(machine::seconds_to_cycles(start),
                           [] { return static_cast<int>(run_intro()); });
            } catch (const host::ProgramEnded&) {
            }
            const Cycles wanted = machine::seconds_to_cycles(target.at);
            EXPECT_GE(seek.landed_at, wanted);
            EXPECT_LE(seek.landed_at, wanted + seek.most_played);
            EXPECT_EQ(seek.caption, target.caption)
                << "from " << start << " s to " << target.at << " s";
        }
    }
}

}  // namespace

namespace {

TEST(PlayerWait, EveryHostsWaitJumpsHoldsSleepsOrEndsByThePlayersClock) {
    using host::WaitNext;
    const Cycles start = 10 * PIT_HZ;
    const auto hold = std::chrono::milliseconds(250);
    struct Case {
        const char* what;
        bool paused;
        Cycles first_deadline;  // a wait before, to bring the clock to where the case is
        Cycles deadline;
        WaitNext next;
    };
    const Case cases[] = {
        {"before the start", false, 0, start - 1, WaitNext::Jump},
        {"at the start, playing", false, 0, start + PIT_HZ, WaitNext::Sleep},
        {"paused at the start", true, 0, start + PIT_HZ, WaitNext::Hold},
        {"a moment gone by", false, start, start - PIT_HZ, WaitNext::Over},
        {"paused, a moment gone by", true, start, start - PIT_HZ, WaitNext::Over},
    };
    for (const Case& c : cases) {
        auto clock = std::make_unique<machine::PlayerClock>(start, c.paused);
        machine::PlayerClock* player_clock = clock.get();
        machine::Machine machine(std::move(clock));
        if (c.first_deadline > 0) player_clock->advance_to(c.first_deadline);
        const auto asked_at = std::chrono::steady_clock::now();
        const host::WaitStep step = host::next_wait_step(machine, player_clock, c.deadline, hold);
        const auto took = std::chrono::steady_clock::now() - asked_at;
        EXPECT_EQ(step.next, c.next) << c.what;
        if (c.next == WaitNext::Sleep) {
            // The second to the deadline, less what real time the call itself took.
            ASSERT_TRUE(step.left) << c.what;
            EXPECT_GE(*step.left, std::chrono::seconds(1) - took) << c.what;
            EXPECT_LE(*step.left, std::chrono::seconds(1)) << c.what;
        }
        if (c.next == WaitNext::Hold) {
            EXPECT_EQ(step.left, hold) << "held for a while, then the program asks again";
        }
    }
    // Without the player's clock, a virtual machine's wait is over at once.
    auto virtual_machine = machine::Machine::virtual_machine();
    EXPECT_EQ(host::next_wait_step(*virtual_machine, nullptr, PIT_HZ).next, WaitNext::Over);
    // Paused without a bound, the hold lasts until a key comes.
    auto clock = std::make_unique<machine::PlayerClock>(0, true);
    machine::PlayerClock* paused = clock.get();
    machine::Machine held(std::move(clock));
    EXPECT_EQ(host::next_wait_step(held, paused, PIT_HZ).left, std::nullopt);
}

}  // namespace
