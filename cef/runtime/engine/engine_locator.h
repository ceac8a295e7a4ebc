#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/engine/engine_kind.h"
#include "runtime/engine/engine_search_places.h"

namespace cef_runtime {

// The engine's executable, looked for in this order, each step logged:
// the BROWSER_HOST_ENGINE environment variable (when set, nothing else is
// looked at: what it names is the engine or there is none); `configured`
// (CefSettings.browser_subprocess_path: a missing one is a warning and the
// search goes on; relative to the executable's folder); then, on Windows,
// the folder "engine" beside the executable and the installs of Chrome,
// Chromium and Microsoft Edge (LocateWindowsEngine), and under Wine the
// Linux installs, those of the `preferred` kind first (LocateWineEngine).
// Under Wine the result is a Unix path. Windows has no headless shell:
// there the kind changes nothing.
std::optional<std::wstring> LocateEngine(const std::wstring& configured, EngineKind preferred);

// The search under Wine, with `exists` saying which files are there (a
// path may be a Unix or a Windows one).
std::optional<std::wstring> LocateWineEngine(const std::wstring& override, const std::wstring& configured,
                                             EngineKind preferred, const std::function<bool(const std::wstring&)>& exists);

// The Windows search over `places`, with `override` as
// BROWSER_HOST_ENGINE's value.
std::optional<std::wstring> LocateWindowsEngine(const std::wstring& override, const std::wstring& configured,
                                                const EngineSearchPlaces& places);

}  // namespace cef_runtime
