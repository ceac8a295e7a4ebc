/*
 * Keeps one stack of entered contexts, pushed and popped directly or through a Scope. After
 * entering A and then B, Current gives B and Entered gives A.
 */
#include "runtime/v8/context_stack.h"

#include <utility>
#include <vector>

#include "include/wrapper/cef_helpers.h"
#include "runtime/v8/v8_context_impl.h"

namespace cef_runtime {

namespace {

struct Entry {
  // This reference keeps the context alive while it is entered; the call is only borrowed.
  CefRefPtr<CefV8ContextImpl> context;
  PageCall* call;
};

// TID_RENDERER only.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

CefRefPtr<CefV8ContextImpl> ContextStack::Current() {
  CEF_REQUIRE_RENDERER_THREAD();
  return Entries().empty() ? nullptr : Entries().back().context;
}

CefRefPtr<CefV8ContextImpl> ContextStack::Entered() {
  CEF_REQUIRE_RENDERER_THREAD();
  return Entries().empty() ? nullptr : Entries().front().context;
}

PageCall* ContextStack::InnermostCall() {
  CEF_REQUIRE_RENDERER_THREAD();
  // Entries without a call are skipped, so the result may belong to a context further out than
  // Current.
  for (auto it = Entries().rbegin(); it != Entries().rend(); ++it) {
    if (it->call) return it->call;
  }
  return nullptr;
}

void ContextStack::Push(CefRefPtr<CefV8ContextImpl> context, PageCall* call) {
  CEF_REQUIRE_RENDERER_THREAD();
  Entries().push_back({std::move(context), call});
}

bool ContextStack::Pop(CefV8ContextImpl* context) {
  CEF_REQUIRE_RENDERER_THREAD();
  // Contexts must be left in reverse order; otherwise the stack stays as it is.
  if (Entries().empty() || Entries().back().context.get() != context) return false;
  Entries().pop_back();
  return true;
}

// The raw pointer is read before the body moves the reference into the stack.
ContextStack::Scope::Scope(CefRefPtr<CefV8ContextImpl> context, PageCall* call) : context_(context.get()) {
  Push(std::move(context), call);
}

ContextStack::Scope::~Scope() { Pop(context_); }

}  // namespace cef_runtime
