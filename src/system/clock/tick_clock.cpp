/*
 * Sets the timer's rate and waits by polling the BIOS tick count, so the real length of a wait
 * depends on the divisor last set.
 */
#include "system/clock/tick_clock.h"

#include "platform/platform.h"
#include "system/display/step_hook.h"
#include "system/system_state.h"

void set_tick_rate(uint16_t divisor) {
    platform::disable_interrupts();
    platform::port_out(platform::PIT_CONTROL_PORT, platform::PIT_CHANNEL0_SQUARE_WAVE);
    platform::port_out(platform::PIT_CHANNEL0_PORT, static_cast<uint8_t>(divisor & 0xFF));
    platform::port_out(platform::PIT_CHANNEL0_PORT, static_cast<uint8_t>(divisor >> 8));
    platform::enable_interrupts();
}

void wait_ticks(uint16_t n) {
    StepScope step(steps::WaitTicks{n});
    uint16_t start = platform::bios_tick_count();
    if (step_watcher != nullptr) step_watcher->ticks_wait_begins(start, n);
    // The 16-bit unsigned difference survives a wrap of the count: start 65534 and count 3 give 5
    // ticks.
    uint16_t count = start;
    while (static_cast<uint16_t>(count - start) < n) count = platform::bios_tick_count();
    if (step_watcher != nullptr) step_watcher->ticks_waited(n);
}

int16_t wait_key() {
    return platform::dos_read_key();
}
