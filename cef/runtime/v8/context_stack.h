#pragma once

#include "include/cef_base.h"

namespace cef_runtime {

class CefV8ContextImpl;
struct PageCall;

// The contexts entered on TID_RENDERER, innermost last, each with the
// page call that entered it (none for an application's Enter or the
// layer's own callbacks). Used on TID_RENDERER only.
class ContextStack {
 public:
  static CefRefPtr<CefV8ContextImpl> Current();
  static CefRefPtr<CefV8ContextImpl> Entered();
  // The innermost page call on the stack, or null.
  static PageCall* InnermostCall();
  static void Push(CefRefPtr<CefV8ContextImpl> context, PageCall* call);
  // Removes the innermost entry when it is `context`.
  static bool Pop(CefV8ContextImpl* context);

  // Enters `context` for a scope.
  class Scope {
   public:
    Scope(CefRefPtr<CefV8ContextImpl> context, PageCall* call);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CefV8ContextImpl* const context_;
  };
};

}  // namespace cef_runtime
