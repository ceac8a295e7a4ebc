/*
 * Builds exceptions from two sources: the page runtime's short report and the engine's
 * exceptionDetails. The two count lines and columns differently, so each factory converts to lines
 * from 1 and columns from 0, and fills in defaults for missing keys.
 */
#include "runtime/v8/v8_exception_impl.h"

#include <algorithm>

namespace cef_runtime {

namespace {

// Without a newline find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The thrown value as the engine describes it: an error's first line
// ("Error: boom"), a primitive's value.
std::string ThrownText(const Json& remote) {
  if (remote.contains("value")) {
    const Json& value = remote["value"];
    // A string is taken as it is, since dump would put quotes around it; the number 42 becomes
    // "42".
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
  if (remote.contains("unserializableValue")) return remote.value("unserializableValue", std::string());
  return FirstLine(remote.value("description", std::string()));
}

}  // namespace

CefRefPtr<CefV8Exception> CefV8ExceptionImpl::FromRuntime(const Json& report) {
  Details details;
  details.message = report.value("m", std::string("Uncaught exception"));
  details.resourceName = report.value("r", std::string());
  details.line = report.value("l", 0);
  // The runtime's column counts from 1, so 5 becomes 4. A missing or zero column would give -1 and
  // is held at 0.
  details.startColumn = details.endColumn = std::max(0, report.value("c", 0) - 1);
  return new CefV8ExceptionImpl(std::move(details));
}

CefRefPtr<CefV8Exception> CefV8ExceptionImpl::FromEngine(const Json& exceptionDetails) {
  Details details;
  const Json& thrown = exceptionDetails.value("exception", Json::object());
  const std::string text = exceptionDetails.value("text", std::string("Uncaught"));
  // With the text "Uncaught" and a thrown error this reads "Uncaught Error: boom"; with no thrown
  // value the text stands alone.
  details.message = thrown.is_object() && !thrown.empty() ? text + " " + ThrownText(thrown) : text;
  details.resourceName = exceptionDetails.value("url", std::string());
  // The engine counts lines from 0, so 0 becomes 1, and a missing line becomes -1 + 1 = 0, the
  // mark for not known.
  details.line = exceptionDetails.value("lineNumber", -1) + 1;
  details.startColumn = details.endColumn = exceptionDetails.value("columnNumber", 0);
  return new CefV8ExceptionImpl(std::move(details));
}

}  // namespace cef_runtime
