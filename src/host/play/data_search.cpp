/*
 * Chooses where the data is read from when no directory is given. The places are tried in order,
 * the current directory first and then one worked out from the running program's own path. The
 * choice and the message for finding nothing use the same list and the same test, so they agree on
 * what was searched.
 */
#include "host/play/data_search.h"

#include <algorithm>
#include <system_error>

#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace host {

namespace {

// One file is enough, so an incomplete set still claims its directory. A lookup that fails counts
// as a missing file and does not throw.
bool holds_any_data_file(const std::filesystem::path& directory) {
    std::error_code error;
    const auto holds = [&](const char* name) {
        return std::filesystem::exists(directory / name, error);
    };
    return holds(FONT_NAME) || std::any_of(picture_names.begin(), picture_names.end(), holds);
}

// A program where the build put it plays the data the build drew beside it; an
// installed one, the data installed with it.
std::filesystem::path default_data_place(const std::filesystem::path& bin) {
    std::error_code error;
    // A CMakeCache.txt beside the program is the sign of a build tree.
    if (std::filesystem::is_regular_file(bin / "CMakeCache.txt", error))
        return (bin / INTRO_BUILD_DATA_FROM_BIN).lexically_normal();
    return (bin / INTRO_INSTALLED_DATA_FROM_BIN).lexically_normal();
}

}  // namespace

std::optional<std::filesystem::path> program_directory() {
    std::error_code error;
    // On Linux this link names the running executable. If it can't be read, only the current
    // directory is searched.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program.parent_path();
}

std::vector<std::filesystem::path> data_search_places() {
    std::vector<std::filesystem::path> places{"."};
    if (const auto bin = program_directory()) places.push_back(default_data_place(*bin));
    return places;
}

std::optional<std::string> places_without_data() {
    std::string places;
    for (const auto& place : data_search_places()) {
        // One place with data means there is nothing to report, even when places before it were
        // empty.
        if (holds_any_data_file(place)) return std::nullopt;
        if (!places.empty()) places += " and ";
        places += place == "." ? std::string("the current directory") : place.string();
    }
    return places;
}

std::vector<std::filesystem::path> default_data_directories() {
    for (const auto& place : data_search_places()) {
        if (holds_any_data_file(place)) return {place};
    }
    return {"."};
}

}  // namespace host
