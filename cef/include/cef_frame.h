#pragma once

#include "include/cef_base.h"
#include "include/internal/cef_types.h"

class CefBrowser;

// A frame of a page: the main frame or an iframe.
class CefFrame : public virtual CefBase {
 public:
  // False once the frame has gone (its document was removed, or its
  // browser closed).
  virtual bool IsValid() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Runs `code` in the frame's page; `script_url` and `start_line` name it
  // in error messages.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual CefString GetName() = 0;
  // Unique among the frames of the process.
  virtual int64 GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};
