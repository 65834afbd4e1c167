// A thread that runs jobs one after another in the order they are given, while the
// caller goes on preparing the next: an encoder's work overlaps the scaling of the
// frames that follow, and its output is the same as if each job ran in place. At most
// `depth` jobs wait at once, so a slow encoder holds the caller back rather than
// letting frames pile up.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class OrderedWorker {
  public:
    explicit OrderedWorker(size_t depth = 4);
    // Runs the jobs still waiting, then ends the thread.
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    void run(std::function<void()> job);
    // Returns once every job given has run.
    void wait();

  private:
    void work();

    size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace host
