// A few threads that run jobs handed to them, each thread for the life of the pool, so that what a job
// sets up once per thread (fonts, measured texts) is kept for the next job on it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace yearend {

class WorkerPool {
 public:
  // workers <= 0: one per core.
  explicit WorkerPool(int workers);
  // Jobs not yet started are dropped, the ones running are finished.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int size() const { return static_cast<int>(threads_.size()); }

  // The job's result, or the exception it threw, when it has run.
  template <class Result>
  std::future<Result> Submit(std::function<Result()> job) {
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    Push([task] { (*task)(); });
    return result;
  }

  static int CoreCount();

 private:
  void Push(std::function<void()> job);
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace yearend
