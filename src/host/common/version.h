// What the programs say of themselves with --version.
#pragma once

#include <string>

namespace host {

// "PROGRAM 0.1", followed in a build from a git checkout by what `git describe` said
// of it: "PROGRAM 0.1 (v0.1-12-g3f2a9c1)".
std::string version_text(const std::string& program);

}  // namespace host
