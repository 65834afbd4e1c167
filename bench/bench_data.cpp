#include "bench_data.h"

#include <unistd.h>

#include <string>

#include "synthetic_data.h"

namespace bench {

namespace {

struct DataSet {
    DataSet() {
        directory =
            std::filesystem::temp_directory_path() / ("intro-bench-" + std::to_string(::getpid()));
        synthetic::write_data_set(directory, 20240601);
    }
    ~DataSet() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::filesystem::path directory;
};

}  // namespace

const std::filesystem::path& data_directory() {
    static const DataSet data_set;
    return data_set.directory;
}

BoundSession::BoundSession() : machine(machine::Machine::virtual_machine()) {
    machine->set_data_directory(data_directory());
    bound.emplace(*machine);
}

}  // namespace bench
