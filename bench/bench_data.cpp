/*
 * Writes the random data set to a temporary directory once per process, and prepares sessions that
 * each own a virtual machine pointed at a data directory.
 */
#include "bench_data.h"

#include "synthetic_data.h"
#include "temporary_directory.h"

namespace bench {

namespace {

struct DataSet {
    // The directory member is constructed before this body runs, so its path can be used here.
    DataSet() { synthetic::write_data_set(directory.path(), 20240601); }
    synthetic::TemporaryDirectory directory{"intro-bench-"};
};

}  // namespace

const std::filesystem::path& data_directory() {
    static const DataSet data_set;
    return data_set.directory.path();
}

std::filesystem::path default_data_directory() {
    return INTRO_DATA_DIR;
}

BoundSession::BoundSession(const std::filesystem::path& data)
    : machine(machine::Machine::virtual_machine()) {
    machine->set_data_directory(data);
    bound.emplace(*machine);
}

}  // namespace bench
