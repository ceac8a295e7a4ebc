#pragma once

#include <string>

#include "include/cef_client.h"

namespace cef_runtime {

// True for a URL whose scheme the engine does not load itself, so that it
// goes to CefRequestHandler::OnProtocolExecution.
bool IsExternalScheme(const std::string& url);
// Asks the browser's request handler whether the URL may leave the engine
// and, when it may, hands it to the system's handler of its scheme.
void OfferToSystem(CefRefPtr<CefBrowser> browser, CefRefPtr<CefClient> client, const std::string& url);

}  // namespace cef_runtime
