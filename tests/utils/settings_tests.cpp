// BrowserHost.ini as the host reads it: the commented file the package
// ships, and the engine's path an installer writes into it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "utils/account_settings.h"
#include "utils/engine_settings.h"

namespace {

// The package's file, through Wine's drive Z: (the Unix root).
std::wstring ShippedIni() {
  std::wstring path = L"Z:" + std::wstring(PACKAGE_DIR, PACKAGE_DIR + sizeof(PACKAGE_DIR) - 1) + L"/BrowserHost.ini";
  for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
  return path;
}

TEST(HostIni, TheShippedFileHoldsTheDefaultsAndNamesNoEngine) {
  ASSERT_TRUE(testing_support::FileExists(ShippedIni()));
  const AccountSettings account = ReadAccountSettings(ShippedIni());
  EXPECT_EQ(L"http://account.localhost/", account.siteUrl);
  EXPECT_EQ(L"account.localhost", account.cookieDomain);
  EXPECT_EQ(L"", EnginePathSetting(ShippedIni()));
  EXPECT_EQ(L"", EngineKindSetting(ShippedIni()));
}

TEST(HostIni, TheEnginesPathAndKindAreReadAsWritten) {
  testing_support::TempDir dir;
  const std::wstring ini = dir / L"BrowserHost.ini";
  testing_support::WriteTextFile(ini, "; shipped\r\n[Engine]\r\n; the game's own\r\nPath=engine\\chrome.exe\r\n"
                                      "Kind=browser\r\n");
  EXPECT_EQ(L"engine\\chrome.exe", EnginePathSetting(ini));
  EXPECT_EQ(L"browser", EngineKindSetting(ini));
  EXPECT_EQ(L"", EnginePathSetting(dir / L"missing.ini"));
  EXPECT_EQ(L"", EngineKindSetting(dir / L"missing.ini"));
}

}  // namespace
