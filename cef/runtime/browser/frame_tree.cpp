/*
 * Maps the engine's frame ids to frame objects, and keeps the main frame in main_ as well, made on
 * first use. Methods that need the main frame in place call Main() before they take lock_, because
 * Main() takes the same lock. Frames that leave are moved out of the map under the lock and
 * invalidated after it, since Invalidate() may drop the last reference to the browser.
 */
#include "runtime/browser/frame_tree.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

FrameTree::FrameTree(BrowserImpl* browser, const std::string& mainFrameId)
    : browser_(browser), mainFrameId_(mainFrameId) {}

CefRefPtr<FrameImpl> FrameTree::Main() {
  std::lock_guard<Mutex> hold(lock_);
  // Made on first use: the browser is fully constructed by then.
  if (!main_) {
    main_ = new FrameImpl(browser_, mainFrameId_, std::string(), true);
    frames_[mainFrameId_] = main_;
  }
  return main_;
}

CefRefPtr<FrameImpl> FrameTree::Find(const std::string& frameId) {
  Main();
  std::lock_guard<Mutex> hold(lock_);
  auto it = frames_.find(frameId);
  return it == frames_.end() ? nullptr : it->second;
}

// Scans the values, as the map is keyed by the engine's id and not by this number; an unknown
// number gives null.
CefRefPtr<FrameImpl> FrameTree::FindByIdentifier(int64 identifier) {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [id, frame] : frames_) {
    if (frame->GetIdentifier() == identifier) return frame;
  }
  return nullptr;
}

CefRefPtr<FrameImpl> FrameTree::Attach(const std::string& frameId, const std::string& parentFrameId) {
  // An empty parent id means the main frame, whatever frameId says.
  if (parentFrameId.empty()) return Main();
  Main();
  std::lock_guard<Mutex> hold(lock_);
  if (frameId == mainFrameId_) return main_;
  // operator[] adds a null entry for a new id, which the next line fills. Attaching a known id
  // again returns the same object, so its identifier stays the same.
  auto& frame = frames_[frameId];
  if (!frame) frame = new FrameImpl(browser_, frameId, parentFrameId, false);
  return frame;
}

void FrameTree::Detach(const std::string& frameId) {
  CefRefPtr<FrameImpl> gone;
  {
    std::lock_guard<Mutex> hold(lock_);
    if (frameId == mainFrameId_) return;
    auto it = frames_.find(frameId);
    if (it == frames_.end()) return;
    gone = it->second;
    frames_.erase(it);
  }
  gone->Invalidate();
}

// The main frame stays, invalid: one made afterwards would hold the closed
// browser for ever.
void FrameTree::DetachAll() {
  Main();
  std::map<std::string, CefRefPtr<FrameImpl>> gone;
  {
    std::lock_guard<Mutex> hold(lock_);
    gone.swap(frames_);
  }
  for (auto& [id, frame] : gone) frame->Invalidate();
}

void FrameTree::DetachChildren() {
  CefRefPtr<FrameImpl> main = Main();
  std::map<std::string, CefRefPtr<FrameImpl>> gone;
  {
    std::lock_guard<Mutex> hold(lock_);
    // Everything moves out and the main frame goes back within one hold of the lock, so no reader
    // finds the map without it.
    gone.swap(frames_);
    gone.erase(mainFrameId_);
    frames_[mainFrameId_] = main;
  }
  for (auto& [id, frame] : gone) frame->Invalidate();
}

void FrameTree::Rebind(const std::string& mainFrameId) {
  // Must come before the id changes, as it puts the main frame back under the old mainFrameId_.
  // The same object then moves from the old key to the new one, so whoever holds it keeps a valid
  // frame with the same identifier.
  DetachChildren();
  std::lock_guard<Mutex> hold(lock_);
  frames_.erase(mainFrameId_);
  mainFrameId_ = mainFrameId;
  frames_[mainFrameId_] = main_;
}

size_t FrameTree::Count() {
  Main();
  std::lock_guard<Mutex> hold(lock_);
  return frames_.size();
}

std::vector<int64> FrameTree::Identifiers() {
  Main();
  std::lock_guard<Mutex> hold(lock_);
  std::vector<int64> identifiers;
  for (const auto& [id, frame] : frames_) identifiers.push_back(frame->GetIdentifier());
  return identifiers;
}

}  // namespace cef_runtime
