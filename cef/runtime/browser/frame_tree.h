#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/browser/frame_impl.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

// The frames of one page by their engine frame id. The main frame's id is
// the page's target id. Frames are attached on the reader thread too (so
// that a frame's script context finds it before TID_UI hears of it);
// any thread reads. Guarded by its own lock.
class FrameTree {
 public:
  FrameTree(BrowserImpl* browser, const std::string& mainFrameId);

  CefRefPtr<FrameImpl> Main();
  CefRefPtr<FrameImpl> Find(const std::string& frameId);
  CefRefPtr<FrameImpl> FindByIdentifier(int64 identifier);
  // The frame, created when it is new.
  CefRefPtr<FrameImpl> Attach(const std::string& frameId, const std::string& parentFrameId);
  void Detach(const std::string& frameId);
  // At the end of the browser: every frame becomes invalid.
  void DetachAll();
  // When the engine is gone: every frame but the main one goes. The main
  // frame stays valid with its URL, and takes the id of the page that
  // replaces the old one (Rebind).
  void DetachChildren();
  void Rebind(const std::string& mainFrameId);
  size_t Count();
  std::vector<int64> Identifiers();

 private:
  BrowserImpl* const browser_;
  Mutex lock_;  // guards mainFrameId_, frames_ and main_
  std::string mainFrameId_;
  CefRefPtr<FrameImpl> main_;
  std::map<std::string, CefRefPtr<FrameImpl>> frames_;
};

}  // namespace cef_runtime
