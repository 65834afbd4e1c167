// Any bytes as a whole data directory, split into the thirteen files (see
// data_set_input.h), then the program run on it: either it plays to its end, or it
// stops with plain faults before touching the timer, the display or the clock. Either
// way it ends with the display in text mode and the timer at its standard rate.
#include "data_set_input.h"
#include "fuzz_support.h"
#include "system/assets/load_faults.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BoundScratch scratch;
    fuzz::split_data_set({data, size}, [](const std::string& name, const uint8_t* bytes,
                                          size_t length, bool present) {
        if (present) {
            fuzz::write_file(name, {bytes, length});
        } else {
            fuzz::remove_file(name);
        }
    });
    const machine::Vga& vga = scratch.machine->vga();
    const machine::VgaVersion before = vga.version();

    int16_t status = run_intro();

    fuzz::require(vga.mode() == machine::MODE_TEXT_80X25,
                  "the display is not in text mode at the end");
    fuzz::require(scratch.machine->pit().divisor() == 0, "the timer is not at its standard rate");
    fuzz::require_plain_faults();
    if (status == 0) {
        fuzz::require(load_faults.empty(), "the program played with faults recorded");
        return 0;
    }
    fuzz::require(status == 1, "an exit status other than 0 or 1");
    fuzz::require(!load_faults.empty(), "the program stopped without saying why");
    fuzz::require(scratch.machine->now() == 0, "time passed before the faults were found");
    fuzz::require(vga.version() == before, "the display was touched before the faults were found");
    return 0;
}
