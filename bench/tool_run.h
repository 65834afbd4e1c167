// intro-tool run as a child, with what it cost: its peak resident memory and the
// time it took.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct ToolCost {
    long peak_kb = -1;  // -1 when it did not end with the status expected
    double seconds = 0;
};

// intro-tool with `args`, its output dropped.
ToolCost run_tool(const std::vector<std::string>& args, int expected_status = 0);

}  // namespace bench
