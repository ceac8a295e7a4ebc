#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/frames/frame_types.h"
#include "runtime/threads/condition_variable.h"

namespace cef_frames {

class ImageDecoder;

// What one decoding thread keeps from job to job.
struct DecodeWorker {
  ImageDecoder& decoder;
  std::vector<uint8_t>& bytes;  // the image, out of its base64
};

// One job a client hands a worker: a frame, or an image to inspect.
struct DecodeJob {
  EncodedFrame frame;
  std::string inspection;  // not empty: this image is to be inspected
  size_t budgeted = 0;     // bytes the client took for it from the FrameBudget
  size_t working = 0;      // taken beside them for the decoding's own buffers
};

// The decoding threads of the process, shared by every browser's frame
// pipeline: up to as many as the machine has cores (at most kMaxThreads),
// started as the work needs them, each with its own decoder and buffers,
// so that four browsers do not start four sets of threads and buffers and
// one browser does not pay for eight. Clients are asked for work in turn, so that no
// browser's frames wait behind another's; each client decides what it
// may start now (its order, its rate, how many of its frames are in
// flight), and when it next may.
class DecodePool {
 public:
  using Clock = std::chrono::steady_clock;

  class Client {
   public:
    // On a worker, under the pool's lock (a client's own lock may be taken
    // inside, never the other way round). True with `job` filled when the
    // client has work to start now; otherwise `wake` is when it may have,
    // or max() when only a change it announces with Notify can give it.
    virtual bool TakeJob(Clock::time_point now, Clock::time_point& wake, DecodeJob& job) = 0;
    // On a worker, with no lock of the pool's held.
    virtual void RunJob(DecodeJob& job, DecodeWorker& worker) = 0;

   protected:
    ~Client() = default;
  };

  static constexpr unsigned kMaxThreads = 8;
  // What all workers together keep from one job to the next (the image's
  // bytes, the PNG decoder's buffers, the decoder's blocks): each keeps its
  // own only while the sum stays within this, and lets all of it go
  // otherwise. Eight workers that each kept a 1920 x 1080 PNG's held over
  // 100 MB beside the frames; eight at 800 x 600 keep theirs within it.
  static constexpr size_t kMostKeptByAll = 24 << 20;

  // The process's pool, started when the first client needs it; it ends
  // with the last reference.
  static std::shared_ptr<DecodePool> Shared();
  // Wakes the process's pool, if there is one, as Notify does: a client's
  // work may start now. Called with none of a client's locks held.
  static void WakeShared();
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // The most threads it runs at once.
  unsigned MostThreads() const { return mostThreads_; }
  // What its workers keep now between jobs.
  size_t KeptBytes() const { return kept_by_all_; }

  // On a worker: lets go of its decoding memory beyond an ordinary
  // frame's, as it does when idle.
  static void TrimWorker(DecodeWorker& worker);

  void Add(Client* client);
  // Waits for the client's jobs in progress; none starts after it returns.
  void Remove(Client* client);
  // The client may have work: call it with none of the client's locks held.
  void Notify();

 private:
  struct Entry {
    Client* client;
    int running = 0;
    bool leaving = false;
  };
  explicit DecodePool(unsigned mostThreads);
  void WorkLoop();
  static void TrimWorkerTo(DecodeWorker& worker, size_t bytes);
  // After a job or before idling: the worker's memory kept for its next job
  // stays only while all workers' together is within the pool's share;
  // `kept` is the worker's part of kept_by_all_.
  void KeepWithinShare(DecodeWorker& worker, size_t& kept);
  // Under mutex_: the next client, after the last one served, with work now.
  Entry* TakeNext(DecodeJob& job, Clock::time_point& wake);
  // An idle worker's own wake-up, so that the one idle the shortest can be
  // woken first.
  struct Sleeper {
    cef_runtime::ConditionVariable wake;
    bool woken = false;  // guarded by mutex_
  };
  // Under mutex_: the worker idle the shortest, or a new one while there are
  // fewer than mostThreads_, looks for work.
  void WakeOne();
  // Under mutex_: waits until woken or, for one worker, until `wake`.
  void Idle(std::unique_lock<cef_runtime::Mutex>& lock, Clock::time_point wake, Sleeper& me);

  cef_runtime::Mutex mutex_;
  // Guarded by mutex_:
  cef_runtime::ConditionVariable job_ended_;  // Remove waits on it
  std::vector<std::unique_ptr<Entry>> entries_;
  size_t next_ = 0;              // the entry asked first next time
  std::vector<Sleeper*> idle_;  // the idle workers, the latest last
  // When the worker waiting for a client's time wakes; max() when none does.
  Clock::time_point timerAt_ = Clock::time_point::max();
  bool stopping_ = false;

  const unsigned mostThreads_;
  // The bytes all workers keep between jobs; each adds and takes back its
  // own part.
  std::atomic<size_t> kept_by_all_{0};
  // Started under mutex_ as work comes, joined by the destructor.
  std::vector<std::thread> threads_;
};

}  // namespace cef_frames
