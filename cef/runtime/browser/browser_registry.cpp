/*
 * Holds a counted reference to each browser from Add until Remove, and answers lookups by scanning
 * the map under one lock. A result carries its own reference, so the browser outlives a Remove on
 * another thread; a miss gives null.
 */
#include "runtime/browser/browser_registry.h"

#include "runtime/browser/browser_impl.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

void BrowserRegistry::Add(CefRefPtr<BrowserImpl> browser) {
  std::lock_guard<Mutex> hold(lock_);
  browsers_[browser->GetIdentifier()] = browser;
}

void BrowserRegistry::Remove(int identifier) {
  // Declared before the lock, so it is destroyed after it: if this is the last reference, the
  // browser's destructor runs with the lock already released.
  CefRefPtr<BrowserImpl> removed;
  std::lock_guard<Mutex> hold(lock_);
  auto it = browsers_.find(identifier);
  if (it == browsers_.end()) return;
  removed = it->second;
  browsers_.erase(it);
}

CefRefPtr<BrowserImpl> BrowserRegistry::FindByTarget(const std::string& targetId) {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->TargetId() == targetId) return browser;
  }
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserRegistry::FindByTargetOrFrame(const std::string& targetId) {
  // Page targets are tried across the whole map before frames. FindByTarget releases the lock on
  // return, so the map may change before the second scan.
  if (CefRefPtr<BrowserImpl> page = FindByTarget(targetId)) return page;
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->Frames().Find(targetId)) return browser;
  }
  return nullptr;
}

CefRefPtr<BrowserImpl> BrowserRegistry::FindBySession(const std::string& sessionId) {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->SessionId() == sessionId) return browser;
  }
  return nullptr;
}

std::vector<CefRefPtr<BrowserImpl>> BrowserRegistry::All() {
  std::lock_guard<Mutex> hold(lock_);
  std::vector<CefRefPtr<BrowserImpl>> all;
  for (const auto& [id, browser] : browsers_) all.push_back(browser);
  return all;
}

}  // namespace cef_runtime
