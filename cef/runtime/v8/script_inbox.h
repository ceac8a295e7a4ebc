#pragma once

#include <windows.h>

#include <deque>
#include <functional>

#include "runtime/threads/condition_variable.h"

namespace cef_runtime {

// The render side's events of every page (calls, answers, contexts made
// and gone), run in arrival order on TID_RENDERER. A TID_RENDERER caller
// that waits for the page (an operation on a page value, an answer)
// keeps running them meanwhile, so that calls the page makes during the
// wait are answered: a native call into script may lead to script calling
// native code again, as in one process. Other tasks of TID_RENDERER do
// not run during such a wait.
class ScriptInbox {
 public:
  typedef std::function<void()> Item;

  // Any thread.
  void Push(Item item);
  // On TID_RENDERER: runs items until `done` is true; false after
  // `timeoutMs` without it.
  bool RunUntil(const std::function<bool()>& done, DWORD timeoutMs);
  // Drops what has not run (at the end of the layer).
  void Clear();

 private:
  bool RunNext(DWORD waitMs);

  Mutex lock_;  // guards items_
  ConditionVariable arrived_;
  std::deque<Item> items_;
};

}  // namespace cef_runtime
