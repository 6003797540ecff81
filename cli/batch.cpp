// The batch form.  The whole input is read (batch_input) and checked
// (batch_parse) before anything runs, so a malformed line costs nothing but
// its report.  Then the input is cut into windows of consecutive lines
// (batch_plan): within a window the lines with COUNT 1 that share code and
// SCALE go to the module together as one elementwise call, and each line
// with COUNT > 1 is a call of its own (batch_evaluate).  Values are printed
// in input order (batch_output).
//
// Windows are evaluated on every processor: each worker takes the next
// window, makes its calls and formats its values into the text of its slot;
// this thread writes the windows' texts out in order (and evaluates the
// lines with COUNT > 1 in their place, streaming their values).  With fewer
// than four workers it evaluates windows too while the next one to write is
// not ready; with more, their share is small and a window it had taken would
// hold up the output, which must go out in order, by the time of a whole
// window.  A worker takes a window only while fewer than `slots` windows are
// evaluated or waiting to be written, which bounds the memory.  Each element's value depends on nothing but its own
// inputs, so the output is the same whatever the number of processors
// (and so of windows).
#include "batch.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch_data.hpp"
#include "batch_evaluate.hpp"
#include "batch_input.hpp"
#include "batch_output.hpp"
#include "batch_parse.hpp"
#include "batch_plan.hpp"
#include "module_session.hpp"
#include "worker_pool.hpp"

namespace cylfun_cli {

namespace {

// Threads only for inputs of at least this many lines per thread, and at
// most this many threads.
constexpr std::size_t min_lines_per_thread = std::size_t{1} << 12;
constexpr unsigned max_threads = 16;
// Allocation for this process: large blocks come from the heap and freed
// memory stays with the process, so that the host arrays and the module's
// work arrays of one call reuse the pages of the previous call instead of
// mapping (and faulting in) fresh zeroed pages every time.
void tune_allocator() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// Processors this process may run on.
unsigned processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Threads for an input of about `lines` lines: one per min_lines_per_thread
// lines, at most one per processor and never more than max_threads.
unsigned thread_count(std::size_t lines) {
  const unsigned hardware = std::min(max_threads, processors());
  return static_cast<unsigned>(std::clamp<std::size_t>(lines / min_lines_per_thread, 1, hardware));
}

// Windows in flight at most (evaluated or waiting to be written).
std::size_t slot_count(unsigned threads) { return std::size_t{threads} + 2; }

void report(const CallFailure& failure) {
  if (failure.first_line == failure.last_line)
    std::fprintf(stderr, "cylfun: line %llu: %s\n", static_cast<unsigned long long>(failure.first_line),
                 failure.message.c_str());
  else
    std::fprintf(stderr, "cylfun: lines %llu to %llu: %s\n", static_cast<unsigned long long>(failure.first_line),
                 static_cast<unsigned long long>(failure.last_line), failure.message.c_str());
}

// One window in flight: its plan, its values, their text (the lines with
// COUNT 1, with the text offset at each line with COUNT > 1 in run_text),
// and how its evaluation ended.
struct Slot {
  WindowPlan plan;
  std::unique_ptr<Result[]> results;
  TextBuffer text;
  std::size_t text_length = 0;
  std::vector<std::size_t> run_text;
  bool failed = false;
  bool out_of_memory = false;
  CallFailure failure;
  std::size_t ready = 0;  // window number + 1 once evaluated
};

class Pipeline {
 public:
  Pipeline(const ModuleSession& module, const Batch& batch, WorkerPool& pool)
      : module_(module), batch_(batch), pool_(pool) {}

  // Evaluates and prints everything; false after reporting a failed call
  // (or memory running out).  A failed output is the caller's to report.
  bool run(Output& out) {
    if (batch_.size == 0) return true;
    window_ = window_lines(batch_.size, pool_.threads());
    windows_ = (batch_.size + window_ - 1) / window_;
    slots_.resize(std::min(windows_, slot_count(pool_.threads())));
    for (Slot& s : slots_) {
      s.plan.reserve(window_);
      s.results.reset(new Result[window_]);
      s.run_text.reserve(window_);
    }
    const unsigned workers = windows_ > 1 ? pool_.threads() - 1 : 0;
    writer_evaluates_ = workers < 4;
    const auto work = [this](unsigned) { worker(); };
    pool_.start(workers, work);
    bool ok = false;
    try {
      ok = write_all(out);
    } catch (const std::bad_alloc&) {
      out.flush();
      std::fprintf(stderr, "cylfun: out of memory\n");
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    slot_free_.notify_all();
    pool_.wait();
    return ok;
  }

 private:
  // Plans, evaluates and formats window k into its slot.
  void evaluate(std::size_t k) noexcept {
    Slot& s = slots_[k % slots_.size()];
    s.failed = false;
    s.out_of_memory = false;
    const std::size_t begin = k * window_;
    const std::size_t end = std::min(batch_.size, begin + window_);
    try {
      s.plan.plan(batch_, begin, end);
      if (!evaluate_window(module_, batch_, s.plan, s.results.get(), s.failure)) {
        s.failed = true;
        return;
      }
      s.text.reserve(s.plan.members.size() * max_value_text);
      char* const first = s.text.data();
      char* p = first;
      s.run_text.clear();
      for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t count = batch_[i].count;
        if (count == 1) {
          const Result& r = s.results[i - begin];
          p = format_value(p, r.re, r.im, r.flag);
        } else if (count > 1) {
          s.run_text.push_back(static_cast<std::size_t>(p - first));
        }
      }
      s.text_length = static_cast<std::size_t>(p - first);
    } catch (const std::bad_alloc&) {
      s.out_of_memory = true;
    }
  }

  void finished(std::size_t k) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slots_[k % slots_.size()].ready = k + 1;
    }
    ready_.notify_one();
  }

  // A worker: takes windows while there are any, not running ahead of the
  // writer by more than the slots.
  void worker() {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_free_.wait(lock, [this] { return stop_ || next_ >= windows_ || next_ < written_ + slots_.size(); });
        if (stop_ || next_ >= windows_) return;
        k = next_++;
      }
      evaluate(k);
      finished(k);
    }
  }

  // Writes the windows out in order; while the next one to write is not
  // ready, evaluates the next one that no worker has taken.
  bool write_all(Output& out) {
    for (std::size_t k = 0; k < windows_; ++k) {
      Slot& s = slots_[k % slots_.size()];
      for (;;) {
        std::size_t j = 0;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          ready_.wait(lock, [&] { return s.ready == k + 1 || (writer_evaluates_ && next_ < windows_ && next_ < written_ + slots_.size()); });
          if (s.ready == k + 1) break;
          j = next_++;
        }
        evaluate(j);
        finished(j);
      }
      if (!write_window(k, s, out)) return false;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        written_ = k + 1;
      }
      // One slot is free again: one worker may take a window into it.
      slot_free_.notify_one();
      if (out.failed()) return true;
    }
    return true;
  }

  bool write_window(std::size_t k, const Slot& s, Output& out) {
    if (s.out_of_memory) {
      out.flush();
      std::fprintf(stderr, "cylfun: out of memory\n");
      return false;
    }
    if (s.failed) {
      out.flush();
      report(s.failure);
      return false;
    }
    std::size_t at = 0;
    for (std::size_t r = 0; r < s.plan.runs.size(); ++r) {
      out.write(s.text.data() + at, s.run_text[r] - at);
      at = s.run_text[r];
      CallFailure failure;
      if (!evaluate_run(module_, batch_, k * window_ + s.plan.runs[r], out, failure)) {
        out.flush();
        report(failure);
        return false;
      }
      if (out.failed()) return true;
    }
    out.write(s.text.data() + at, s.text_length - at);
    return true;
  }

  const ModuleSession& module_;
  const Batch& batch_;
  WorkerPool& pool_;
  std::size_t window_ = 0;
  std::size_t windows_ = 0;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  // Only the writer waits for a window to be ready (ready_); workers wait
  // for a free slot (slot_free_), one per window written, so that neither
  // event wakes every thread.
  std::condition_variable ready_;
  std::condition_variable slot_free_;
  std::size_t next_ = 0;     // the next window to take
  std::size_t written_ = 0;  // windows written out
  bool writer_evaluates_ = true;
  bool stop_ = false;
};

}  // namespace

int run_batch(const char* path) {
  tune_allocator();
  const bool from_stdin = path == nullptr || std::strcmp(path, "-") == 0;
  const char* name = from_stdin ? "standard input" : path;
  const int fd = from_stdin ? 0 : ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "cylfun: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  // The input stays mapped to the end: unmapping it while the workers run
  // would cost every processor a flush of its address translations.
  InputText text;
  // The workers start while the input is read, sized by the input's length
  // when it is known at once.
  struct stat info {};
  const bool sized = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::optional<WorkerPool> pool;
  if (sized) pool.emplace(thread_count(static_cast<std::size_t>(info.st_size) / 24 + 1) - 1);
  ModuleSession module;
  bool module_open = false;
  std::string module_error;
  Batch batch;
  long long errors = 0;
  try {
    const bool read_ok = text.load(fd, name);
    if (!from_stdin) ::close(fd);
    if (!read_ok) return 1;
    if (!pool) pool.emplace(thread_count(static_cast<std::size_t>(text.end() - text.begin()) / 24 + 1) - 1);
    // The module is loaded while the input is parsed; a failure to load it
    // is reported only once the input has proved well formed.
    errors = parse_input(text, batch, *pool, [&] {
      try {
        module_open = module.open(&module_error);
      } catch (const std::bad_alloc&) {
        module_error = "out of memory loading the module";
      }
    });
  } catch (const std::bad_alloc&) {
    errors = -1;
  }
  if (errors < 0) {
    std::fprintf(stderr, "cylfun: out of memory reading %s\n", name);
    return 1;
  }
  if (errors > 0) {
    std::fprintf(stderr, "cylfun: nothing evaluated: the input has malformed lines\n");
    return 2;
  }
  if (!module_open) {
    std::fprintf(stderr, "cylfun: %s\n", module_error.c_str());
    return 1;
  }

  Output out;
  try {
    Pipeline pipeline(module, batch, *pool);
    if (!pipeline.run(out)) return 1;
  } catch (const std::bad_alloc&) {
    out.flush();
    std::fprintf(stderr, "cylfun: out of memory\n");
    return 1;
  }
  if (!out.flush()) {
    std::fprintf(stderr, "cylfun: cannot write the results: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace cylfun_cli
