#pragma once

#include <map>
#include <string>
#include <vector>

#include "include/cef_base.h"
#include "runtime/context/placed_browser.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// The open browsers, by identifier. Any thread; guarded by its own lock.
class BrowserRegistry {
 public:
  void Add(CefRefPtr<PlacedBrowser> browser);
  void Remove(int identifier);
  // The browser whose page is the target.
  CefRefPtr<PlacedBrowser> FindByTarget(const std::string& targetId);
  // The browser of a page target, or of a frame of its page.
  CefRefPtr<PlacedBrowser> FindByTargetOrFrame(const std::string& targetId);
  CefRefPtr<PlacedBrowser> FindBySession(const std::string& sessionId);
  std::vector<CefRefPtr<PlacedBrowser>> All();

 private:
  Mutex lock_;
  std::map<int, CefRefPtr<PlacedBrowser>> browsers_;
};

}  // namespace cef_runtime
