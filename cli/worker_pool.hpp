// A small pool of worker threads that lives for a whole batch run, so that a
// parallel phase costs a wake-up instead of thread creations.  A job is a
// body called once for each part 0 ... parts - 1; parts are handed out one
// at a time, to whichever thread is free, so uneven parts balance out.  One
// job runs at a time.  Bodies must not throw.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace cylfun_cli {

class WorkerPool {
 public:
  // Up to `workers` threads besides the caller.  The first one starts the
  // others, so the caller does not wait for thread creations; when threads
  // cannot be had, the pool makes do with fewer (with none, every part runs
  // on the calling thread).
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads that take part in run(): the workers asked for and the caller.
  unsigned threads() const { return wanted_ + 1; }

  // Runs body(0) ... body(parts - 1) on the workers and this thread; returns
  // when all have finished.
  template <class Body>
  void run(unsigned parts, const Body& body) {
    start(parts, body);
    wait();
  }

  // Starts the job on the workers and returns at once; body must stay alive
  // until wait() returns.  Without workers the job runs here and now.
  template <class Body>
  void start(unsigned parts, const Body& body) {
    post(parts, [](const void* b, unsigned k) { (*static_cast<const Body*>(b))(k); }, &body);
  }

  // Helps with the parts of the current job not yet taken, then waits for
  // the others to finish theirs.  Does nothing when no job runs.
  void wait();

 private:
  using Invoke = void (*)(const void*, unsigned);

  void post(unsigned parts, Invoke invoke, const void* body);
  // Takes parts of the current job and runs them while any remain; called
  // and returning with lock held.
  void take_parts(std::unique_lock<std::mutex>& lock);
  void work();
  void start_others();

  unsigned wanted_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool stop_ = false;
  bool active_ = false;
  bool have_worker_ = false;
  Invoke invoke_ = nullptr;
  const void* body_ = nullptr;
  unsigned parts_ = 0;
  unsigned next_ = 0;
  unsigned unfinished_ = 0;
  std::thread first_;
  std::vector<std::thread> others_;  // written by the first worker only
};

}  // namespace cylfun_cli
