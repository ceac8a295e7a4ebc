#include "tab/browser_handler.h"

#include <memory>
#include <string>

#include "include/wrapper/cef_helpers.h"
#include "manager/signals.h"
#include "utils/bounded_text.h"

namespace {

// The script call's text and each piece of it: 40960 characters with the
// terminator. On the heap: a UI-thread callback keeps its stack small.
struct ScriptCallText {
  wchar_t joined[40960];
  wchar_t piece[40960];
};

}  // namespace

bool CBrowserHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefProcessId,
                                               CefRefPtr<CefProcessMessage> message) {
  CEF_REQUIRE_UI_THREAD();
  if (message->GetName().ToString() != "MallClient") return false;
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  auto text = std::make_unique<ScriptCallText>();
  utils::CopyBounded(text->joined, arguments->GetString(0).c_str());
  // Each further argument after two TABs; what does not fit is cut, and
  // later pieces add nothing.
  for (size_t i = 1; i < arguments->GetSize(); ++i) {
    utils::CopyBounded(text->piece, (L"\t\t" + arguments->GetString(static_cast<int>(i)).ToWString()).c_str());
    utils::AppendBounded(text->joined, text->piece);
  }
  ScriptCallSignal()(browserId, text->joined);
  return true;
}
