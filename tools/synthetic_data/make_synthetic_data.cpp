// Writes a data set of random pixels: make-synthetic-data DIR [SEED]
#include <cstdlib>
#include <exception>
#include <iostream>

#include "synthetic_data.h"

// Turns the command line into one write_data_set call, with seed 1 by default; exits with 2 on a
// wrong argument count, 1 after a reported exception, else 0.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make-synthetic-data DIR [SEED]\n";
        return 2;
    }
    try {
        synthetic::write_data_set(
            argv[1], argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
