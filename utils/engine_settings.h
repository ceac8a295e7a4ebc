#pragma once

#include <string>

// Where the engine an installer shipped lies, read once from
// "BrowserHost.ini" beside the executable:
//
//   [Engine]
//   Path=engine\chrome.exe
//
// A relative path is taken from the executable's folder. Empty when the
// key is missing: the engine layer then looks in its usual places.
std::wstring EnginePathSetting(const std::wstring& iniPath);
