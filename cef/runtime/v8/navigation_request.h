#pragma once

#include "include/cef_request.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// A frame's navigation request as the engine paused it (Fetch's
// request): read-only, readable on any thread.
class NavigationRequest : public CefRequest {
 public:
  NavigationRequest(const Json& request, bool mainFrame, const std::string& firstParty);

  // CefRequest methods:
  bool IsReadOnly() override { return true; }
  CefString GetURL() override { return url_; }
  CefString GetMethod() override { return method_; }
  void GetHeaderMap(HeaderMap& headerMap) override { headerMap = headers_; }
  CefString GetFirstPartyForCookies() override { return firstParty_; }
  cef_resource_type_t GetResourceType() override { return mainFrame_ ? RT_MAIN_FRAME : RT_SUB_FRAME; }

 private:
  const CefString url_;
  const CefString method_;
  const bool mainFrame_;
  const CefString firstParty_;
  HeaderMap headers_;

  IMPLEMENT_REFCOUNTING(NavigationRequest);
};

}  // namespace cef_runtime
