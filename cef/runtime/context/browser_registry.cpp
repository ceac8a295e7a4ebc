/*
 * Holds a counted reference to each open browser under its identifier. Lookups by target, frame or
 * session scan the map and ask each browser for its present ids while the lock is held. Results
 * are references of their own, so they stay valid after a removal.
 */
#include "runtime/context/browser_registry.h"

#include "runtime/threads/mutex.h"

namespace cef_runtime {

void BrowserRegistry::Add(CefRefPtr<PlacedBrowser> browser) {
  std::lock_guard<Mutex> hold(lock_);
  browsers_[browser->GetIdentifier()] = browser;
}

void BrowserRegistry::Remove(int identifier) {
  // Declared before the lock, so it is destroyed after the unlock: if this was the last reference,
  // the browser's destructor runs without the lock held.
  CefRefPtr<PlacedBrowser> removed;
  std::lock_guard<Mutex> hold(lock_);
  auto it = browsers_.find(identifier);
  if (it == browsers_.end()) return;
  removed = it->second;
  browsers_.erase(it);
}

CefRefPtr<PlacedBrowser> BrowserRegistry::FindByTarget(const std::string& targetId) {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->TargetId() == targetId) return browser;
  }
  return nullptr;
}

CefRefPtr<PlacedBrowser> BrowserRegistry::FindByTargetOrFrame(const std::string& targetId) {
  // A page target wins over a frame match in any browser. This call takes and releases the lock
  // itself, so it comes before the lock below.
  if (CefRefPtr<PlacedBrowser> page = FindByTarget(targetId)) return page;
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->HasFrame(targetId)) return browser;
  }
  return nullptr;
}

CefRefPtr<PlacedBrowser> BrowserRegistry::FindBySession(const std::string& sessionId) {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, browser] : browsers_) {
    if (browser->SessionId() == sessionId) return browser;
  }
  return nullptr;
}

std::vector<CefRefPtr<PlacedBrowser>> BrowserRegistry::All() {
  std::lock_guard<Mutex> hold(lock_);
  std::vector<CefRefPtr<PlacedBrowser>> all;
  for (const auto& [id, browser] : browsers_) all.push_back(browser);
  return all;
}

}  // namespace cef_runtime
