// The tick clock, the timer behind it, the retrace pacing of single colour writes,
// and the type-ahead buffer behind the key read.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "host/common/step_trace.h"
#include "machine/clock.h"
#include "machine/player_clock.h"
#include "platform/platform.h"
#include "support/test_machine.h"
#include "system/clock/tick_clock.h"
#include "system/display/adapter.h"
#include "system/display/step_hook.h"

namespace {

using machine::Cycles;

class ClockTest : public MachineTest {
  protected:
    void SetUp() override { set_tick_rate(TICK_DIVISOR); }
    Cycles tick_cycles() const { return TICK_DIVISOR; }
};

TEST_F(ClockTest, SetTickRateProgramsChannel0AndReenablesInterrupts) {
    EXPECT_EQ(machine().pit().divisor(), TICK_DIVISOR);
    EXPECT_TRUE(machine().interrupts_enabled());
    EXPECT_NEAR(machine().pit().ticks_per_second(), 60.001, 0.001);
    set_tick_rate(STANDARD_DIVISOR);
    EXPECT_EQ(machine().pit().period(), 65536);
    EXPECT_NEAR(machine().pit().ticks_per_second(), 18.2065, 0.0001);
}

TEST_F(ClockTest, WaitsLastExactlyTheirTicksFromATickBoundary) {
    // Consecutive waits, as the timeline makes them, add up without a lost tick.
    Cycles start = machine().now();
    for (uint16_t n : {1, 5, 48, 2}) {
        Cycles before = machine().now();
        wait_ticks(n);
        EXPECT_EQ(machine().now() - before, n * tick_cycles()) << n;
    }
    EXPECT_EQ(machine().now() - start, 56 * tick_cycles());
}

TEST_F(ClockTest, WaitOfZeroReturnsAtOnce) {
    wait_ticks(3);
    Cycles before = machine().now();
    wait_ticks(0);
    EXPECT_EQ(machine().now(), before);
    wait_ticks(2);
    EXPECT_EQ(machine().now(), before + 2 * tick_cycles()) << "the next wait is not shortened";
}

TEST_F(ClockTest, AWaitThatStartsMidTickEndsAtTheNextBoundaryAfterItsCount) {
    machine().clock().idle_until(machine().now() + tick_cycles() / 3);
    uint16_t start = machine().pit().count(machine().now());
    wait_ticks(4);
    EXPECT_EQ(machine().pit().count(machine().now()), static_cast<uint16_t>(start + 4));
    EXPECT_EQ(machine().now() % tick_cycles(), 0);
}

TEST_F(ClockTest, AWaitAcrossTheWrapOfTheCountLastsItsFullTicks) {
    machine().pit().set_count(65533, machine().now());
    Cycles before = machine().now();
    wait_ticks(10);
    EXPECT_EQ(machine().now() - before, 10 * tick_cycles());
    EXPECT_EQ(machine().pit().count(machine().now()), 7);
}

// A host that learns each wait's start and length from the step hook and sleeps to
// the moment the count reaches its end, in one idle, as the page's host does.
class WaitThroughHost final : public machine::Host, public StepWatcher {
  public:
    void step_begin(const Step&) override {}
    void step_end() override {}
    void ticks_wait_begins(uint16_t start, uint16_t ticks) override {
        end_ = static_cast<uint16_t>(start + ticks);
    }
    void ticks_waited(uint16_t) override { end_.reset(); }
    void idle(machine::Machine& machine, Cycles deadline) override {
        ++idles;
        if (end_)
            deadline = std::max(deadline, machine.pit().moment_of_count(*end_, machine.now()));
        machine.clock().idle_until(deadline);
    }
    int idles = 0;

  private:
    std::optional<uint16_t> end_;
};

TEST_F(ClockTest, AHostSleepingToTheCountAWaitEndsOnEndsItAtTheSameMoment) {
    struct Case {
        uint16_t count;    // the count to start from
        Cycles into_tick;  // how far into a tick the wait starts
        uint16_t ticks;
    };
    for (Case c : {Case{0, 0, 1}, Case{100, 0, 240}, Case{7, TICK_DIVISOR / 3, 4},
                   Case{65533, 0, 10}, Case{65535, TICK_DIVISOR - 1, 2}, Case{3, 5, 0}}) {
        machine().pit().set_count(c.count, machine().now());
        machine().clock().idle_until(machine().now() + c.into_tick);
        const Cycles from = machine().now();
        // Where tick by tick the wait would end.
        const Cycles expected =
            c.ticks == 0 ? from : machine().pit().next_tick(from) + (c.ticks - 1) * tick_cycles();
        WaitThroughHost host;
        machine::Host* before = machine().host();
        machine().set_host(&host);
        {
            host::WatchSteps watch(host);
            wait_ticks(c.ticks);
        }
        machine().set_host(before);
        EXPECT_EQ(machine().now(), expected) << c.count << " " << c.ticks;
        EXPECT_EQ(machine().pit().count(machine().now()), static_cast<uint16_t>(c.count + c.ticks));
        EXPECT_LE(host.idles, 1) << "the wait is slept through at once";
    }
}

TEST_F(ClockTest, SingleColourWritesTakeEffectOneRetraceApart) {
    Cycles before = machine().now();
    for (int level = 0; level < 70; ++level) set_dac_register(2, 0, 0, 0);
    // 70 refreshes of the 70.086 Hz display: just under a second.
    EXPECT_NEAR(machine::cycles_to_seconds(machine().now() - before), 70 / 70.0863, 0.0001);
    Cycles after = machine().now();
    set_dac_block(0, 16, std::array<uint8_t, 48>{});
    EXPECT_EQ(machine().now(), after) << "block writes do not wait";
}

TEST(Keyboard, KeysComeOutInOrderExtendedKeysAsZeroThenScanCode) {
    machine::Keyboard keyboard;
    keyboard.press_character('a');
    keyboard.press_extended(0x48);
    keyboard.press_character(0x0D);
    std::vector<uint8_t> got;
    while (auto c = keyboard.take_character()) got.push_back(*c);
    EXPECT_EQ(got, (std::vector<uint8_t>{'a', 0, 0x48, 0x0D}));
}

TEST(Keyboard, TheBufferHoldsFifteenKeysAndDropsTheRest) {
    machine::Keyboard keyboard;
    for (int i = 0; i < 20; ++i) keyboard.press_character(static_cast<uint8_t>('a' + i));
    EXPECT_EQ(keyboard.buffered_keys(), machine::Keyboard::CAPACITY);
    for (size_t i = 0; i < machine::Keyboard::CAPACITY; ++i) keyboard.take_character();
    EXPECT_FALSE(keyboard.take_character());
}

TEST_F(ClockTest, WaitKeyReturnsTheFirstBufferedKeyAndEndOfInputEndsTheWait) {
    machine().keyboard().press_extended(0x3B);
    EXPECT_EQ(wait_key(), 0);
    EXPECT_EQ(wait_key(), 0x3B);
    // Nothing buffered: the default host ends the input, and the wait ends with it.
    EXPECT_EQ(wait_key(), 0);
    EXPECT_TRUE(machine().keyboard().input_ended());
}

// Real time moves between any two readings of the clock: here by one cycle a reading.
class CreepingClock final : public machine::Clock {
  public:
    explicit CreepingClock(Cycles start) : now_(start) {}
    Cycles now() const override { return now_++; }
    void idle_until(Cycles deadline) override { now_ = std::max(now_, deadline); }
    bool is_virtual() const override { return false; }

  private:
    mutable Cycles now_;
};

TEST(TickRead, ATickDuringAReadIsNotWaitedPast) {
    // The reads fall on cycles tick-3, tick-2 and tick-1; the third, the second
    // unchanged one, waits, and its wait ends at that tick: the count steps by one.
    machine::Machine machine(std::make_unique<CreepingClock>(0));
    machine::BoundMachine bound(machine);
    set_tick_rate(TICK_DIVISOR);
    const Cycles tick = machine.pit().next_tick(machine.now());
    machine.clock().idle_until(tick - 3);
    const uint16_t count = platform::bios_tick_count();
    uint16_t later = count;
    while (later == count) later = platform::bios_tick_count();
    EXPECT_EQ(static_cast<uint16_t>(later - count), 1);
}

TEST(SecondsToCycles, RoundsToTheCycleAndKeepsAnyNumberInRange) {
    const Cycles billion_seconds = 1'193'182'000'000'000;
    struct Case {
        double seconds;
        Cycles cycles;
    };
    for (Case c : {Case{1.0, 1'193'182}, Case{0.5 / 1'193'182, 1}, Case{1e300, billion_seconds},
                   Case{INFINITY, billion_seconds}, Case{NAN, 0}}) {
        EXPECT_EQ(machine::seconds_to_cycles(c.seconds), c.cycles) << c.seconds;
    }
}

TEST(PlayerClock, JumpsUpToItsStartThenRunsInRealTime) {
    using namespace std::chrono;
    const Cycles until = machine::seconds_to_cycles(30.0);
    const Cycles real_part = machine::seconds_to_cycles(0.05);
    machine::PlayerClock clock(until);
    auto started = steady_clock::now();
    clock.idle_until(until - 1);
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_EQ(clock.now(), until - 1);
    // A wait across the moment: the part after it takes its real time.
    clock.idle_until(until + real_part);
    EXPECT_FALSE(clock.is_virtual());
    EXPECT_GE(clock.now(), until + real_part);
    EXPECT_GE(steady_clock::now() - started, 50ms);
    Cycles before = clock.now();
    clock.idle_until(before - 1000);  // passed already: no time is lost or gained
    EXPECT_GE(clock.now(), before);
    EXPECT_LT(clock.now() - before, machine::seconds_to_cycles(1.0));
}

}  // namespace
