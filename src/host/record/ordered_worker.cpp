/*
 * Runs queued jobs on a single thread, first in, first out. Callers and the thread share one mutex
 * and one condition variable, so every change wakes all waiters and each tests its own condition
 * again.
 */
#include "host/record/ordered_worker.h"

namespace host {

// thread_ is the last member, so work starts with the others already built.
OrderedWorker::OrderedWorker(size_t depth) : depth_(depth), thread_([this] { work(); }) {}

OrderedWorker::~OrderedWorker() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void OrderedWorker::run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.size() < depth_; });
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

void OrderedWorker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void OrderedWorker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || ending_; });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        changed_.notify_all();
        // Runs unlocked, so callers can queue more meanwhile; busy_ keeps wait from returning
        // although the job has left the queue.
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace host
