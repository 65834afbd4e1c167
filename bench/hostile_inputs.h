// Small inputs that could cost a careless reader minutes and gigabytes: each must be
// answered in under a second and 64 MiB.
#pragma once

#include <iosfwd>

namespace bench {

// One line per input with its time and peak memory; false when a goal is missed.
bool print_hostile_inputs(std::ostream& out);

}  // namespace bench
