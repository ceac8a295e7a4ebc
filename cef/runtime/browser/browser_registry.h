#pragma once

#include <map>
#include <string>
#include <vector>

#include "include/cef_base.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class BrowserImpl;

// The open browsers, by identifier. Any thread; guarded by its own lock.
class BrowserRegistry {
 public:
  void Add(CefRefPtr<BrowserImpl> browser);
  void Remove(int identifier);
  // The browser whose page is the target.
  CefRefPtr<BrowserImpl> FindByTarget(const std::string& targetId);
  // The browser of a page target, or of a frame of its page.
  CefRefPtr<BrowserImpl> FindByTargetOrFrame(const std::string& targetId);
  CefRefPtr<BrowserImpl> FindBySession(const std::string& sessionId);
  std::vector<CefRefPtr<BrowserImpl>> All();

 private:
  Mutex lock_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;
};

}  // namespace cef_runtime
