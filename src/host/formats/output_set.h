// Several files written into one directory as one output: they take their names
// together or not at all. Every target is checked before anything is written, every
// file is written complete under a temporary name, and only then do they take their
// names; if any of that fails, every final name is left as it was.
//
// A directory that is not there yet is made as a hidden temporary beside it
// (".NAME.partial-XXXXXXXX") that takes its name once it holds every file. Into a
// directory that is there, each file replaced is first kept under a hidden name
// (".NAME.previous-XXXXXXXX.EXT") until all have taken their names, so that a failure
// on the way can put the old ones back. A run that is killed meanwhile leaves at most
// such hidden files, each a complete file, never a mix under the final names.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "host/formats/result.h"

namespace host {

inline constexpr const char* PREVIOUS_MARK = ".previous-";

struct NamedBytes {
    std::string name;  // a file name in the directory
    std::vector<uint8_t> bytes;
};

Result<void> write_file_set(const std::string& directory, std::span<const NamedBytes> files);

// The hidden files and directories in `directory` that a writer killed midway leaves
// (".NAME.partial-XXXXXXXX.EXT", ".NAME.previous-XXXXXXXX.EXT"), whose names begin with
// `prefix` after the dot; their paths, for a note that they may be removed.
std::vector<std::string> leftovers_in(const std::string& directory, const std::string& prefix = "");

// One note line on `err` for each of them.
void note_leftovers(std::ostream& err, const std::vector<std::string>& leftovers);

}  // namespace host
