#pragma once

#include <string>

#include "include/cef_frame.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class BrowserImpl;

// One frame of a page, known to the engine by its frame id. The page's
// events change it on TID_UI; any thread reads it.
class FrameImpl : public CefFrame {
 public:
  FrameImpl(BrowserImpl* browser, const std::string& frameId, const std::string& parentFrameId, bool isMain);
  ~FrameImpl() override;

  // `order`: the page's event that told it (PageHost::EventsRead); an
  // address told by an earlier event than the frame's last is old news
  // (events reach TID_UI and the render side by different ways).
  void SetDocument(const std::string& url, const std::string& name, uint64_t order);
  void SetUrl(const std::string& url, uint64_t order);
  void SetContext(int executionContextId);
  void Invalidate();

  // CefFrame methods:
  bool IsValid() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
  bool IsMain() override { return isMain_; }
  CefString GetName() override;
  int64 GetIdentifier() override { return identifier_; }
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;

 private:
  // The browser while the frame is valid, else null.
  CefRefPtr<BrowserImpl> Browser();

  const int64 identifier_;
  const std::string frameId_;
  const std::string parentFrameId_;
  const bool isMain_;

  Mutex lock_;  // guards the fields below
  // Kept until the frame is invalidated, which the browser does for every
  // frame when it closes: the frame keeps its browser alive, not the
  // other way round for ever.
  CefRefPtr<BrowserImpl> browser_;
  uint64_t urlOrder_ = 0;
  std::string url_;
  std::string name_;
  int contextId_ = 0;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};

}  // namespace cef_runtime
