#pragma once

#include <atomic>

#include "include/cef_callback.h"

// Told when the cookie store has been flushed at quit: ends the main
// message loop, after which the process ends itself. One statically
// allocated object, never deleted: when the engine drops its last
// reference without calling it, the loop is ended too, so that a flush
// that never completes still lets the host end.
class CefBrCookieWriteCompleteCallBack : public CefCompletionCallback {
 public:
  // CefCompletionCallback methods:
  void OnComplete() override;

  // CefBase methods:
  void AddRef() const override;
  bool Release() const override;
  bool HasOneRef() const override;

 private:
  mutable std::atomic<int> m_refCount{0};
};

// The one flush callback of the process.
CefBrCookieWriteCompleteCallBack* CookieWriteCompleteCallBack();
