// Tests that need a program from outside (Xvfb, tmux, ffmpeg) skip without it, unless
// INTRO_TESTS_NEED_TOOLS is set (CI sets it, having installed them): then a missing
// tool fails the test, so that a test that did not run cannot pass unseen.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define SKIP_UNLESS_TOOL(present, why)                                 \
    do {                                                               \
        if (!(present)) {                                              \
            if (std::getenv("INTRO_TESTS_NEED_TOOLS") != nullptr)      \
                FAIL() << (why) << " (INTRO_TESTS_NEED_TOOLS is set)"; \
            GTEST_SKIP() << (why);                                     \
        }                                                              \
    } while (false)
