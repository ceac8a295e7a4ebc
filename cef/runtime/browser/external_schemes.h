#pragma once

#include <string>

namespace cef_runtime {

// True for a URL whose scheme the engine does not load itself, so that it
// goes to CefRequestHandler::OnProtocolExecution.
bool IsExternalScheme(const std::string& url);
// Hands the URL to the system's handler of its scheme.
void OpenWithSystem(const std::string& url);

}  // namespace cef_runtime
