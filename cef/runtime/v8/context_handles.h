#pragma once

#include <map>
#include <vector>

#include "include/cef_base.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// The native side of one context's page values: how many CefV8Values
// refer to each handle and how many times the page has sent it, what
// native code made that the page has not been told yet, and what the page
// may drop. A handle is released to the page, with the number of times it
// was sent, when its last CefV8Value goes, so that a handle the page sends
// again meanwhile stays alive. Any thread (values go on any thread);
// guarded by its own lock.
class ContextHandles {
 public:
  // `firstNative`: the next handle for values native code makes; those
  // below it were made by the recipe the context started with.
  explicit ContextHandles(int firstNative) : nextNative_(firstNative) {}

  int NewNativeHandle();
  // A CefV8Value for `handle`; `fromPage` when the page has just sent it.
  void AddValue(int handle, bool fromPage);
  void DropValue(int handle);
  // An operation the page runs before the next one it is sent (a value
  // native code made, an undo).
  void QueueOperation(Json op);
  // What the page must do before the next operation: the queued
  // operations, then releases. Empty when nothing waits.
  Json TakePending();
  bool HasPending();
  void SetUserData(int handle, CefRefPtr<CefBase> data);
  CefRefPtr<CefBase> UserData(int handle);

 private:
  struct Entry {
    int values = 0;
    int sent = 0;
    CefRefPtr<CefBase> userData;
  };

  Mutex lock_;
  int nextNative_;
  std::map<int, Entry> entries_;
  std::vector<Json> creations_;
  std::vector<std::pair<int, int>> releases_;
};

}  // namespace cef_runtime
