#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/browser/frame_impl.h"

namespace cef_runtime {

// The frames of one page by their engine frame id. The main frame's id is
// the page's target id. Changed on TID_UI, read from any thread.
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
  size_t Count();
  std::vector<int64> Identifiers();

 private:
  BrowserImpl* const browser_;
  const std::string mainFrameId_;
  std::mutex lock_;  // guards frames_ and main_
  CefRefPtr<FrameImpl> main_;
  std::map<std::string, CefRefPtr<FrameImpl>> frames_;
};

}  // namespace cef_runtime
