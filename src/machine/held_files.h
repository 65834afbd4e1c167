// Data files as the program read them, kept in memory so that it can read them again
// later without the disk: a player that starts the presentation over (a seek, a reload)
// plays exactly the bytes it checked, whatever has become of the files since.
//
// A machine that records keeps, for each file it opens, the directory it came from and
// every byte read, in order; a machine that holds such a record serves the same reads
// from it. The program reads its files the same way each time, so it reads back all it
// read before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace machine {

struct HeldFile {
    std::filesystem::path directory;
    // Why it could not be opened; empty when it was.
    std::string open_error;
    std::vector<uint8_t> bytes;
    bool read_failed = false;
};

using HeldFiles = std::map<std::string, HeldFile, std::less<>>;

}  // namespace machine
