#include <gtest/gtest.h>

#include <string>

#include "app/switch_table.h"

namespace {

TEST(SwitchTable, FindsTheParentWindowSwitchAsTheHostWritesIt) {
  struct Case {
    const wchar_t* commandLine;
    const wchar_t* parentWindow;  // what Lookup(kSwitchParentWindow) gives
  } cases[] = {
      {L"BrowserHost.exe --hPWnd=1234", L"1234"},
      {L"BrowserHost.exe --HPWND=1234", L"1234"},                      // any letter case
      {L"BrowserHost.exe --hPWnd 1234", L""},                          // the space makes two tokens
      {L"BrowserHost.exe --hPWnd=", L""},                              // no value: not stored
      {L"BrowserHost.exe --hPWnd=12=34", L"12=34"},                    // only the first "=" splits
      {L"BrowserHost.exe --hPWnd=1 --hPWnd=2", L"1"},                  // the first occurrence wins
      {L"BrowserHost.exe -hPWnd=5", L""},                              // one hyphen
      {L"BrowserHost.exe /hPWnd=5", L""},                              // a slash
      {L"\"C:\\Program Files\\Game\\BrowserHost.exe\" --hPWnd=77", L"77"},  // quoted path, cut at spaces
      {L"   --hPWnd=8     --cache=C:\\c  ", L"8"},                     // runs of spaces are one separator
      {L"BrowserHost.exe\t--hPWnd=9", L""},                            // a tab is no separator
      {L"BrowserHost.exe --hPWnd=\"5\"", L"\"5\""},                    // quotes are plain characters
      {L"BrowserHost.exe --cache=C:\\x --hPWnd=5 --language=en_US", L"5"},
      {L"BrowserHost.exe --hPWnd== --hPWnd=6", L"="},                  // "=" as the value is a value
      {L"", L""},
  };
  for (const Case& c : cases) {
    SwitchTable table;
    std::wstring text = c.commandLine;
    EXPECT_TRUE(table.Parse(text.data()));
    EXPECT_EQ(table.Lookup(kSwitchParentWindow), c.parentWindow) << "command line: " << testing::PrintToString(std::wstring(c.commandLine));
  }
}

TEST(SwitchTable, UnknownKeysAndEmptyTablesGiveEmptyText) {
  SwitchTable table;
  EXPECT_EQ(table.Lookup(kSwitchParentWindow), L"");
  std::wstring text = L"BrowserHost.exe --hPWnd=3";
  table.Parse(text.data());
  EXPECT_EQ(table.Lookup(42), L"");
}

}  // namespace
