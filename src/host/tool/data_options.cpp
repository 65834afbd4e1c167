/*
 * Chooses which texts a command shows, an explicit --texts path before a file found in the data
 * directories, puts them in place, and checks a --data path during parsing.
 */
#include "host/tool/data_options.h"

#include <system_error>

#include "host/formats/result.h"
#include "host/tool/mod_files.h"

namespace host {

std::string texts_source(const DataOptions& data) {
    if (!data.texts.empty()) return data.texts;
    for (const auto& directory : data.directories) {
        std::error_code error;
        // The error_code overload makes a directory that cannot be read count as one without the
        // file, instead of throwing.
        if (std::filesystem::exists(directory / TEXTS_NAME, error))
            return machine::shown_data_path(directory, TEXTS_NAME);
    }
    return {};
}

Result<void, Faults> use_texts(const DataOptions& data, std::ostream& notes) {
    const std::string source = texts_source(data);
    if (source.empty()) {
        use_translation({});
        return {};
    }
    if (data.verbose) notes << "texts: from " << source << "\n";
    return load_texts_file(source);
}

std::string data_directory_fault(const std::string& path) {
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // To CLI11 an empty string means the check passed; throwing RuntimeError(1) sets the exit
    // status to 1.
    if (std::filesystem::is_directory(status)) return {};
    std::cerr << Fault{path,
                       std::filesystem::exists(status) ? "not a directory" : "no such directory"}
              << "\n";
    throw CLI::RuntimeError(1);
}

}  // namespace host
