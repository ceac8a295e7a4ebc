#include "runtime/frames/decode_pool.h"

#include <algorithm>

#include "runtime/frames/decoder_memory.h"
#include "runtime/frames/image_decoder.h"
#include "runtime/threads/mutex.h"

namespace cef_frames {

namespace {

// A 1920 x 1080 frame's decoding blocks.
constexpr size_t kKeptWhileIdle = 16 << 20;
size_t KeptBy(const DecodeWorker& worker) {
  return worker.bytes.capacity() + worker.decoder.KeptBytes() + KeptDecoderMemory();
}

// Only a weak reference to the process's pool is kept: the pool is never
// left to a static destructor, which would join its threads after the C
// runtime ended them. Guarded by SharedMutex().
std::weak_ptr<DecodePool>& SharedPool() {
  static std::weak_ptr<DecodePool> current;
  return current;
}

cef_runtime::Mutex& SharedMutex() {
  static cef_runtime::Mutex mutex;
  return mutex;
}

}  // namespace

std::shared_ptr<DecodePool> DecodePool::Shared() {
  std::lock_guard lock(SharedMutex());
  std::shared_ptr<DecodePool> pool = SharedPool().lock();
  if (!pool) {
    pool.reset(new DecodePool(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)));
    SharedPool() = pool;
  }
  return pool;
}

void DecodePool::WakeShared() {
  std::shared_ptr<DecodePool> pool;
  {
    std::lock_guard lock(SharedMutex());
    pool = SharedPool().lock();
  }
  if (pool) pool->Notify();
}

DecodePool::DecodePool(unsigned mostThreads) : mostThreads_(mostThreads) {}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Sleeper* sleeper : idle_) sleeper->wake.notify_one();
  }
  for (std::thread& thread : threads_) thread.join();
}

void DecodePool::Add(Client* client) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::make_unique<Entry>(Entry{client}));
}

void DecodePool::Remove(Client* client) {
  std::unique_lock lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->client == client; });
  if (it == entries_.end()) return;
  Entry* entry = it->get();
  entry->leaving = true;
  job_ended_.wait(lock, [&] { return entry->running == 0; });
  entries_.erase(std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; }));
}

void DecodePool::Notify() {
  // Taking the lock orders this after a worker's look at the clients: one
  // that found nothing is waiting by now, and is woken.
  std::lock_guard lock(mutex_);
  WakeOne();
}

void DecodePool::WakeOne() {
  if (!idle_.empty()) {
    Sleeper* sleeper = idle_.back();
    idle_.pop_back();
    sleeper->woken = true;
    sleeper->wake.notify_one();
  } else if (threads_.size() < mostThreads_) {
    threads_.emplace_back(&DecodePool::WorkLoop, this);
  }
}

DecodePool::Entry* DecodePool::TakeNext(DecodeJob& job, Clock::time_point& wake) {
  wake = Clock::time_point::max();
  const Clock::time_point now = Clock::now();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const size_t index = (next_ + i) % entries_.size();
    Entry* entry = entries_[index].get();
    if (entry->leaving) continue;
    Clock::time_point when;
    if (entry->client->TakeJob(now, when, job)) {
      next_ = index + 1;
      return entry;
    }
    wake = std::min(wake, when);
  }
  return nullptr;
}

void DecodePool::Idle(std::unique_lock<cef_runtime::Mutex>& lock, Clock::time_point wake, Sleeper& me) {
  // One idle worker waits for the earliest time a client gave; the others
  // wait to be woken.
  me.woken = false;
  idle_.push_back(&me);
  const bool keepsTime = wake < timerAt_;
  if (keepsTime) timerAt_ = wake;
  while (!me.woken && !stopping_) {
    if (!keepsTime) {
      me.wake.wait(lock);
    } else if (me.wake.wait_until(lock, wake) == std::cv_status::timeout) {
      break;
    }
  }
  if (keepsTime && timerAt_ == wake) timerAt_ = Clock::time_point::max();
  if (!me.woken) std::erase(idle_, &me);
}

void DecodePool::TrimWorker(DecodeWorker& worker) { TrimWorkerTo(worker, kKeptWhileIdle); }

void DecodePool::TrimWorkerTo(DecodeWorker& worker, size_t bytes) {
  TrimDecoderMemory(bytes);
  worker.decoder.Trim(bytes);
  if (worker.bytes.capacity() > bytes) std::vector<uint8_t>().swap(worker.bytes);
}

void DecodePool::KeepWithinShare(DecodeWorker& worker, size_t& kept) {
  size_t now = KeptBy(worker);
  // Claimed before it is checked, so that workers ending their jobs at once
  // cannot each find room for their own; one that overdraws lets all of
  // its memory go. (Unsigned: a worker that keeps less adds a wrapped
  // difference, which takes its bytes back.)
  if ((kept_by_all_ += now - kept) > kMostKeptByAll) {
    TrimWorkerTo(worker, 0);
    const size_t left = KeptBy(worker);
    kept_by_all_ -= now - left;
    now = left;
  }
  kept = now;
}

void DecodePool::WorkLoop() {
  DecoderMemoryScope decoder_memory;
  ImageDecoder decoder;
  std::vector<uint8_t> bytes;
  DecodeWorker worker{decoder, bytes};
  DecodeJob job;
  size_t kept = 0;  // this worker's part of kept_by_all_
  Sleeper sleeper;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Clock::time_point wake;
    Entry* entry = TakeNext(job, wake);
    if (!entry) {
      // An idle worker keeps no more than an ordinary frame's blocks and
      // buffers: the megabytes of a large view's frames go back while
      // nothing is decoded (a busy worker reuses them from frame to frame).
      // A worker may stay idle for good once the frames are small again.
      TrimWorker(worker);
      KeepWithinShare(worker, kept);
      Idle(lock, wake, sleeper);
      continue;
    }
    // There may be more work than this job: one more worker looks. Waking
    // one at a time keeps the others asleep, where waking them all for
    // each frame cost more than decoding it; waking the one idle the
    // shortest keeps the work on the fewest threads, whose buffers and
    // caches are warm, and leaves the others unstarted.
    WakeOne();
    ++entry->running;
    lock.unlock();
    entry->client->RunJob(job, worker);
    // The encoded image is not kept for the next job.
    job = DecodeJob{};
    // Kept for the next image unless it held a much larger one.
    if (bytes.capacity() > 2 * bytes.size()) std::vector<uint8_t>().swap(bytes);
    KeepWithinShare(worker, kept);
    lock.lock();
    --entry->running;
    job_ended_.notify_all();
  }
}

}  // namespace cef_frames
