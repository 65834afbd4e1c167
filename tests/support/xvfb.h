// A private X server for tests that need a display: Xvfb on a display number it picks
// itself, stopped when the object goes.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace testing_support {

class Xvfb {
  public:
    // Starts Xvfb with one screen of that size; `running()` is false when Xvfb is not
    // installed or did not start.
    Xvfb(int width, int height);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

}  // namespace testing_support
