#include "runtime/frames/decode_pool.h"

#include <algorithm>

#include "runtime/frames/decoder_memory.h"
#include "runtime/frames/image_decoder.h"
#include "runtime/threads/mutex.h"

namespace cef_frames {

std::shared_ptr<DecodePool> DecodePool::Shared() {
  // Only a weak reference is static: the pool is never left to a static
  // destructor, which would join its threads after the C runtime ended them.
  static cef_runtime::Mutex mutex;
  static std::weak_ptr<DecodePool> current;
  std::lock_guard lock(mutex);
  std::shared_ptr<DecodePool> pool = current.lock();
  if (!pool) {
    pool.reset(new DecodePool(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads)));
    current = pool;
  }
  return pool;
}

DecodePool::DecodePool(unsigned mostThreads) : mostThreads_(mostThreads) {}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_changed_.notify_all();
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
  if (idle_ == 0 && threads_.size() < mostThreads_) {
    threads_.emplace_back(&DecodePool::WorkLoop, this);
  } else {
    work_changed_.notify_one();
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

void DecodePool::Idle(std::unique_lock<cef_runtime::Mutex>& lock, Clock::time_point wake) {
  // One idle worker waits for the earliest time a client gave; the others
  // wait for a Notify or for a worker that took a job.
  ++idle_;
  if (wake >= timerAt_) {
    work_changed_.wait(lock);
  } else {
    timerAt_ = wake;
    work_changed_.wait_until(lock, wake);
    if (timerAt_ == wake) timerAt_ = Clock::time_point::max();
  }
  --idle_;
}

void DecodePool::WorkLoop() {
  DecoderMemoryScope decoder_memory;
  ImageDecoder decoder;
  std::vector<uint8_t> bytes;
  DecodeWorker worker{decoder, bytes};
  DecodeJob job;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    Clock::time_point wake;
    Entry* entry = TakeNext(job, wake);
    if (!entry) {
      Idle(lock, wake);
      continue;
    }
    // There may be more work than this job: one more worker looks. Waking
    // one at a time keeps the others asleep, where waking them all for
    // each frame cost more than decoding it.
    WakeOne();
    ++entry->running;
    lock.unlock();
    entry->client->RunJob(job, worker);
    lock.lock();
    --entry->running;
    job_ended_.notify_all();
  }
}

}  // namespace cef_frames
