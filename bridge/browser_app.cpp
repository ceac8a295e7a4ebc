#include "bridge/browser_app.h"

namespace {

// Created during static initialisation; released by its static destructor,
// which runs only when the process returns from its entry point.
CefRefPtr<CBrowserApp> g_browserApp = new CBrowserApp;

}  // namespace

CefRefPtr<CBrowserApp> BrowserApp() { return g_browserApp; }
