/*
 * Checks QuoteCommandLineArgument by a round trip: Windows' own CommandLineToArgvW reads the
 * quoted text, and the argument it finds must equal the one put in.
 */
#include "runtime/common/command_line_quote.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

namespace {

// What CommandLineToArgvW reads as the argument after the program's name.
std::wstring ReadBack(const std::wstring& quoted) {
  int count = 0;
  // A program name goes first because CommandLineToArgvW reads the first entry by rules of its
  // own.
  std::wstring line = L"prog.exe " + quoted;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  // Two entries are the program and one argument. Text that splits in two reads back as "<2
  // arguments>", so the comparison fails and shows the count.
  std::wstring argument = count == 2 ? argv[1] : L"<" + std::to_wstring(count - 1) + L" arguments>";
  LocalFree(argv);
  return argument;
}

TEST(CommandLineQuote, EveryArgumentReadsBackUnchanged) {
  const std::wstring cases[] = {
      L"plain",
      L"",
      L"two words",
      L"\ttab",
      L"say \"hi\"",
      L"C:\\Program Files\\x\\",
      L"trailing\\\\",
      L"a\\\"b",
      L"\\\\server\\share",
      L"--switch=value with space",
      L"\"",
      L"\\",
      L"/bin/sh -c 'exec \"$0\" 3<\"a b\"'",
  };
  for (const std::wstring& argument : cases) {
    const std::wstring quoted = cef_runtime::QuoteCommandLineArgument(argument);
    EXPECT_EQ(ReadBack(quoted), argument) << quoted;
  }
}

TEST(CommandLineQuote, LeavesASimpleArgumentAsItIs) {
  EXPECT_EQ(cef_runtime::QuoteCommandLineArgument(L"C:\\dir\\a.exe"), L"C:\\dir\\a.exe");
  EXPECT_EQ(cef_runtime::QuoteCommandLineArgument(L"--hPWnd=123"), L"--hPWnd=123");
}

}  // namespace
