#include "worker_pool.hpp"

#include <exception>

namespace cylfun_cli {

WorkerPool::WorkerPool(unsigned workers) : wanted_(workers) {
  if (workers == 0) return;
  try {
    others_.reserve(workers - 1);
    first_ = std::thread([this] {
      start_others();
      work();
    });
    have_worker_ = true;
  } catch (const std::exception&) {
    wanted_ = 0;
  }
}

WorkerPool::~WorkerPool() {
  wait();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (first_.joinable()) first_.join();
  // The first worker has finished starting the others before it could see
  // the stop.
  for (std::thread& t : others_) t.join();
}

void WorkerPool::start_others() {
  // Capacity was reserved, so emplace_back only fails when the thread cannot
  // be started, and then leaves the vector as it was.
  for (unsigned k = 1; k < wanted_; ++k) {
    try {
      others_.emplace_back([this] { work(); });
    } catch (const std::exception&) {
      break;
    }
  }
}

void WorkerPool::post(unsigned parts, Invoke invoke, const void* body) {
  if (!have_worker_) {
    for (unsigned k = 0; k < parts; ++k) invoke(body, k);
    return;
  }
  if (parts == 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    invoke_ = invoke;
    body_ = body;
    parts_ = parts;
    next_ = 0;
    unfinished_ = parts;
    active_ = true;
  }
  wake_.notify_all();
}

void WorkerPool::take_parts(std::unique_lock<std::mutex>& lock) {
  while (active_ && next_ < parts_) {
    const unsigned k = next_++;
    const Invoke invoke = invoke_;
    const void* const body = body_;
    lock.unlock();
    invoke(body, k);
    lock.lock();
    // The job cannot have changed meanwhile: it ends only when every part,
    // this one included, has finished.
    if (--unfinished_ == 0) {
      active_ = false;
      done_.notify_all();
    }
  }
}

void WorkerPool::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  take_parts(lock);
  done_.wait(lock, [this] { return !active_; });
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || (active_ && next_ < parts_); });
    if (stop_) return;
    take_parts(lock);
  }
}

}  // namespace cylfun_cli
