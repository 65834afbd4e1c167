/*
 * Gives fuzz targets a scratch data directory, a virtual machine that reads from it, and checks
 * that abort the process when broken. A target builds a BoundScratch, writes or removes files,
 * runs the code under test and then checks the outcome. The directory is shared by all inputs of
 * one process, so a file stays until a later call replaces or removes it.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"
#include "system/system_state.h"
#include "temporary_directory.h"

namespace fuzz {

namespace {

bool is_data_file(const std::string& name) {
    if (name == FONT_NAME) return true;
    for (const char* picture : picture_names) {
        if (name == picture) return true;
    }
    return false;
}

}  // namespace

const std::filesystem::path& scratch_directory() {
    static const synthetic::TemporaryDirectory scratch("intro-fuzz-");
    return scratch.path();
}

void write_file(const std::string& name, std::span<const uint8_t> bytes) {
    std::ofstream out(scratch_directory() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch file could not be written");
}

void remove_file(const std::string& name) {
    std::error_code ignored;
    // Removing a name that is not there is no error, so a file may be declared missing twice
    // running.
    std::filesystem::remove_all(scratch_directory() / name, ignored);
}

// The machine is declared before the binding that refers to it, so it is built first and destroyed
// last.
BoundScratch::BoundScratch() : machine(machine::Machine::virtual_machine()), bound(*machine) {
    machine->set_data_directory(scratch_directory());
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// An empty list passes, so callers test separately whether faults were due.
void require_plain_faults() {
    for (const LoadFault& fault : load_faults) {
        require(is_data_file(fault.file), "a fault names no data file");
        require(!fault.message.empty(), "a fault says nothing");
        require(fault.message.find('\n') == std::string::npos, "a fault takes two lines");
    }
}

}  // namespace fuzz
