#pragma once

#include <string>

// The engine, read once from "BrowserHost.ini" beside the executable:
//
//   [Engine]
//   Kind=browser
//   Path=engine\chrome.exe

// Where the engine an installer shipped lies. A relative path is taken
// from the executable's folder. Empty when the key is missing: the engine
// layer then looks in its usual places.
std::wstring EnginePathSetting(const std::wstring& iniPath);

// The kind of engine the search prefers where it finds both:
// "headless-shell" or "browser", as written. Empty when the key is
// missing: the engine layer's default.
std::wstring EngineKindSetting(const std::wstring& iniPath);
