// Lets a watcher see the presentation's operations one by one, as the timeline calls
// them. Each traced operation opens a `StepScope`; only the outermost scope is
// reported, so what an operation does inside (a card's clear and fades, a picture's
// blit inside `show_picture`) is part of its own step. Without a watcher a scope
// costs one test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "system/system_state.h"

struct StepArg {
    int32_t value = 0;
    const void* table = nullptr;  // a constant table, named by the watcher
    StepArg(int32_t v) : value(v) {}
    StepArg(const void* t) : table(t) {}
};

class StepWatcher {
  public:
    virtual ~StepWatcher() = default;
    virtual void step_begin(std::string_view op, std::span<const StepArg> args) = 0;
    virtual void step_end() = 0;
    // Every completed `wait_ticks`, nested or not.
    virtual void ticks_waited(uint16_t ticks) = 0;
};

class StepScope {
  public:
    StepScope(std::string_view op, std::initializer_list<StepArg> args) {
        if (step_depth++ == 0 && step_watcher != nullptr) {
            reported_ = step_watcher;
            reported_->step_begin(op, std::span<const StepArg>(args.begin(), args.size()));
        }
    }
    ~StepScope() {
        --step_depth;
        if (reported_ != nullptr) reported_->step_end();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

  private:
    StepWatcher* reported_ = nullptr;
};
