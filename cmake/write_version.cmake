# Writes the version header at build time: the project's version and, in a git checkout
# with git installed, what `git describe` says of it. Any failure of git leaves the
# description empty; the header is rewritten only when its text changes, so nothing
# is rebuilt for nothing. Run as: cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P
set(describe "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS "${SOURCE_DIR}/.git")
  # Looking must never take the index's lock from a git command the user is running.
  set(ENV{GIT_OPTIONAL_LOCKS} 0)
  execute_process(
    COMMAND "${GIT_PROGRAM}" -C "${SOURCE_DIR}" describe --always --dirty --tags
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE
    TIMEOUT 10)
  # Only the characters a description is made of reach the C++ string.
  if(result EQUAL 0 AND output MATCHES "^[A-Za-z0-9._+-]+$")
    set(describe "${output}")
  endif()
endif()
set(text "// Written by cmake/write_version.cmake.\n#pragma once\n\n")
string(APPEND text "#define INTRO_VERSION \"${VERSION}\"\n")
string(APPEND text "#define INTRO_GIT_DESCRIBE \"${describe}\"\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}.tmp" "${text}")
  file(RENAME "${OUT}.tmp" "${OUT}")
endif()
