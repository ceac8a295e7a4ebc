#pragma once

#include <map>

#include "include/cef_base.h"
#include "include/internal/cef_types.h"

// A request as it was made (see
// CefRenderProcessHandler::OnBeforeNavigation): read-only.
class CefRequest : public virtual CefBase {
 public:
  typedef std::multimap<CefString, CefString> HeaderMap;

  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual CefString GetMethod() = 0;
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual CefString GetFirstPartyForCookies() = 0;
  // RT_MAIN_FRAME or RT_SUB_FRAME for a navigation.
  virtual cef_resource_type_t GetResourceType() = 0;
};
