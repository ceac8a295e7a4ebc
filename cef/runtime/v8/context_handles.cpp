/*
 * Counts, for each handle, the native values referring to it and the times it was sent, and
 * collects what the page is to be told. AddValue and DropValue keep the counts, and the last drop
 * turns an entry into a release that TakePending hands over once.
 */
#include "runtime/v8/context_handles.h"

#include <utility>

#include "runtime/threads/mutex.h"

namespace cef_runtime {

// Native handles count down: starting at -3, the calls give -3, then -4.
int ContextHandles::NewNativeHandle() {
  std::lock_guard<Mutex> hold(lock_);
  return nextNative_--;
}

void ContextHandles::AddValue(int handle, bool fromPage) {
  std::lock_guard<Mutex> hold(lock_);
  Entry& entry = entries_[handle];
  ++entry.values;
  if (fromPage) {
    ++entry.sent;
  } else if (handle < 0 && entry.sent == 0) {
    // A value native code made counts as sent once: the page keeps it
    // until native code lets it go.
    entry.sent = 1;
  }
}

void ContextHandles::DropValue(int handle) {
  // Declared before the guard so that it is destroyed after unlocking; the object's destructor may
  // then call back into this class.
  CefRefPtr<CefBase> userData;
  std::lock_guard<Mutex> hold(lock_);
  auto it = entries_.find(handle);
  // A handle sent twice while values for it live is released once, as the pair (handle, 2).
  if (it == entries_.end() || --it->second.values > 0) return;
  // The window (0) is never dropped by the page.
  if (handle != 0 && it->second.sent > 0) releases_.emplace_back(handle, it->second.sent);
  userData = std::move(it->second.userData);
  entries_.erase(it);
}

void ContextHandles::QueueOperation(Json op) {
  std::lock_guard<Mutex> hold(lock_);
  creations_.push_back(std::move(op));
}

Json ContextHandles::TakePending() {
  std::lock_guard<Mutex> hold(lock_);
  Json pending = Json::array();
  for (Json& op : creations_) pending.push_back(std::move(op));
  creations_.clear();
  // Releases come last, since a value may be made and dropped before the page hears of it.
  if (!releases_.empty()) {
    Json pairs = Json::array();
    for (const auto& [handle, count] : releases_) pairs.push_back({handle, count});
    pending.push_back({{"c", "rel"}, {"r", std::move(pairs)}});
    releases_.clear();
  }
  return pending;
}

bool ContextHandles::HasPending() {
  std::lock_guard<Mutex> hold(lock_);
  return !creations_.empty() || !releases_.empty();
}

void ContextHandles::SetUserData(int handle, CefRefPtr<CefBase> data) {
  // Outlives the guard, as in DropValue.
  CefRefPtr<CefBase> before;
  std::lock_guard<Mutex> hold(lock_);
  auto it = entries_.find(handle);
  if (it == entries_.end()) return;
  before = std::move(it->second.userData);
  it->second.userData = data;
}

CefRefPtr<CefBase> ContextHandles::UserData(int handle) {
  std::lock_guard<Mutex> hold(lock_);
  auto it = entries_.find(handle);
  return it == entries_.end() ? nullptr : it->second.userData;
}

}  // namespace cef_runtime
