#pragma once

// CEF's threads for an application's unit tests, without the engine: the
// test's own thread becomes TID_UI (its tasks run when the thread pumps
// messages) and a worker becomes TID_IO, so that every handler runs where
// CEF would call it and its thread assertions hold. Not while CefInitialize
// is in effect.

#include <functional>
#include <memory>

namespace testing_support {

class CefThreads {
 public:
  CefThreads();
  ~CefThreads();
  CefThreads(const CefThreads&) = delete;
  CefThreads& operator=(const CefThreads&) = delete;

  // Runs `work` on TID_IO and returns when it has.
  void RunOnIo(const std::function<void()>& work);

 private:
  struct Threads;
  std::unique_ptr<Threads> m_threads;
};

}  // namespace testing_support
