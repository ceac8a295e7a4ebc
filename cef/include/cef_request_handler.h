#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

// The default implementations name their parameters for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Requests of a browser.
class CefRequestHandler : public virtual CefBase {
 public:
  typedef cef_termination_status_t TerminationStatus;

  // On TID_UI, for a navigation to a scheme the engine does not handle
  // itself ("mailto:", an application's own scheme). Setting
  // `allow_os_execution` hands the URL to the system's handler of that
  // scheme.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) {}

  // On TID_UI, when the browser's page has gone with the process that
  // rendered it. The browser stays. After the end of the page's renderer
  // alone (TS_PROCESS_WAS_KILLED, TS_PROCESS_CRASHED) it shows its last
  // frame until it is loaded again; after the end of the whole engine
  // (TS_ABNORMAL_TERMINATION) it shows its page again by itself once the
  // engine runs again.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) {}
};

#pragma GCC diagnostic pop
