#pragma once

#include "include/cef_base.h"

// The common base of the host's two reference-counted interfaces, the
// browser manager and the browser tab, held through CefRefPtr.
class CPtrBase : public CefBase {
 protected:
  ~CPtrBase() override {}
};
