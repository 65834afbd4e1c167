// A virtual machine bound to the platform operations, in mode 0Dh: what most tests of
// the system start from. (The tests' main empties the system's tables before each.)
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "machine/machine.h"
#include "screen_bytes.h"
#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/display/step_hook.h"

class MachineTest : public ::testing::Test {
  protected:
    MachineTest() : machine_(machine::Machine::virtual_machine()), bound_(*machine_) {
        vga().set_mode(machine::MODE_PLANAR_320X200);
    }

    machine::Machine& machine() { return *machine_; }
    machine::Vga& vga() { return machine_->vga(); }

    // Puts a 4-plane byte at a video offset.
    void set_planes(uint16_t offset, uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
        synthetic::put_planes(vga(), offset, {p0, p1, p2, p3});
    }
    // Every pixel of screen row `y`, x from `x0` to `x1` (ends excluded), has `value`.
    bool row_is(int y, int x0, int x1, uint8_t value) {
        for (int x = x0; x < x1; ++x) {
            if (vga().pixel(x, y) != value) return false;
        }
        return true;
    }

  private:
    std::unique_ptr<machine::Machine> machine_;
    machine::BoundMachine bound_;
};
