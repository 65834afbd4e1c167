#include "host/tool/data_options.h"

#include <system_error>

namespace host {

std::string data_directory_fault(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) return {};
    std::cerr << path << ": "
              << (std::filesystem::exists(status) ? "not a directory" : "no such directory")
              << "\n";
    throw CLI::RuntimeError(1);
}

}  // namespace host
