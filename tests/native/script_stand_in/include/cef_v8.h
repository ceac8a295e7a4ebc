#pragma once

// A stand-in for the few script types the bridge's render side uses, so
// that its handler builds natively under the sanitizers. The reference
// counting and strings are the framework's own (include/cef_base.h); the
// classes here declare only what the handler calls, with the framework's
// signatures. The test defines the static functions.

#include <vector>

#include "include/cef_base.h"

class CefProcessMessage;
class CefV8Value;

typedef enum { PID_BROWSER, PID_RENDERER } CefProcessId;

class CefBrowser : public virtual CefBase {
 public:
  virtual bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) = 0;
};

class CefV8Context : public virtual CefBase {
 public:
  static CefRefPtr<CefV8Context> GetCurrentContext();
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

class CefV8Handler : public virtual CefBase {
 public:
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

class CefV8Value : public virtual CefBase {
 public:
  static CefRefPtr<CefV8Value> CreateInt(int value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  virtual bool IsFunction() = 0;
  virtual CefString GetStringValue() = 0;
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                           CefRefPtr<CefV8Value> object,
                                                           const CefV8ValueList& arguments) = 0;
};
