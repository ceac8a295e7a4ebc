#pragma once

#include "include/cef_base.h"

// The browsing context that browsers share. This layer has one: the
// global context, which a null request context also means.
class CefRequestContext : public virtual CefBase {
 public:
  static CefRefPtr<CefRequestContext> GetGlobalContext();

  virtual bool IsSame(CefRefPtr<CefRequestContext> other) = 0;
  virtual bool IsGlobal() = 0;
};
