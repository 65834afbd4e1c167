/*
 * Joins a program's name, the version and, unless it is empty, the git description in parentheses.
 */
#include "host/common/version.h"

#include <intro_version.h>

namespace host {

std::string version_text(const std::string& program) {
    std::string text = program + " " + INTRO_VERSION;
    const std::string describe = INTRO_GIT_DESCRIBE;
    if (!describe.empty()) text += " (" + describe + ")";
    return text;
}

}  // namespace host
