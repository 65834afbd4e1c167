/*
 * Copies the page's files out of JavaScript memory into C++ vectors and gathers them into the set
 * a machine reads from. Each file takes two calls, one for its size and one to fill a vector made
 * that large; a size of -1 means the page has no such file.
 */
#include "host/web/web_files.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace {

// The page's files are a Map of name -> Uint8Array (Module.introFiles).
// JavaScript bodies: kept out of the C++ formatter's reach.
// clang-format off
EM_JS(int, page_file_size, (const char* name), {
    const bytes = Module.introFiles && Module.introFiles.get(UTF8ToString(name));
    return bytes ? bytes.length : -1;
});

EM_JS(void, copy_page_file, (const char* name, uint8_t* into), {
    HEAPU8.set(Module.introFiles.get(UTF8ToString(name)), into);
});
// clang-format on

}  // namespace

namespace host {

std::optional<std::vector<uint8_t>> page_file(const char* name) {
    const int size = page_file_size(name);
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file is still a file: it comes back as an empty vector, with nothing to copy, and
    // not as missing.
    if (!bytes.empty()) copy_page_file(name, bytes.data());
    return bytes;
}

std::shared_ptr<const machine::HeldFiles> page_data_files(const std::filesystem::path& directory) {
    auto files = std::make_shared<machine::HeldFiles>();
    const auto hold = [&](const char* name) {
        machine::HeldFile& file = (*files)[name];
        file.directory = directory;
        if (auto bytes = page_file(name)) {
            file.bytes = std::move(*bytes);
        } else {
            file.open_error = std::strerror(ENOENT);
        }
    };
    hold(FONT_NAME);
    for (const char* name : picture_names) hold(name);
    return files;
}

}  // namespace host
