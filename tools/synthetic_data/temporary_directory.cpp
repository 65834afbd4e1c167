/*
 * The constructor has mkdtemp create the directory, and the destructor deletes its tree.
 */
#include "temporary_directory.h"

#include <stdlib.h>

#include <stdexcept>

namespace synthetic {

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a directory from " + pattern);
    // mkdtemp has replaced the six X's in place, so pattern now holds the real name.
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace synthetic
