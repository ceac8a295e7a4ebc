#pragma once

// The engine started as the host starts it, for the programs that show or
// time the engine without the host: the same settings, the language as
// the engine's switches take it.

#include <algorithm>
#include <string>

#include "include/cef_app.h"

// The host's settings, with `cache` as the profile and `locale` as the
// language (for example fr_FR).
inline CefSettings HostLikeSettings(const std::wstring& cache, const std::wstring& locale) {
  CefSettings settings;
  settings.log_severity = LOGSEVERITY_DISABLE;
  settings.single_process = 1;
  settings.persist_session_cookies = 1;
  settings.windowless_rendering_enabled = 1;
  CefString(&settings.cache_path) = cache;
  CefString(&settings.locale) = locale;
  CefString(&settings.accept_language_list) = locale;
  return settings;
}

// fr_FR as fr-FR.
inline std::string Hyphenated(const std::wstring& language) {
  std::string text = CefString(language).ToString();
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// The application as the host is to the layer: the engine-kind switch that
// BrowserHost.ini's [Engine] Kind gives, when `kind` is not empty.
class HostLikeApp : public CefApp {
 public:
  explicit HostLikeApp(std::string kind) : kind_(std::move(kind)) {}
  void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine> command_line) override {
    if (!kind_.empty()) command_line->AppendSwitchWithValue("engine-kind", kind_);
  }

 private:
  const std::string kind_;
  IMPLEMENT_REFCOUNTING(HostLikeApp);
};
