#pragma once

// Stand-in: the process message and its argument list, as far as the
// bridge's handler fills them (see cef_v8.h here).

#include <cstddef>

#include "include/cef_v8.h"

class CefListValue : public virtual CefBase {
 public:
  virtual bool SetSize(size_t size) = 0;
  virtual bool SetString(int index, const CefString& value) = 0;
};

class CefProcessMessage : public virtual CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};
