// CefCommandLine: parsing, switches, arguments and the line it writes.

#include <gtest/gtest.h>

#include "include/cef_command_line.h"

namespace {

TEST(CefCommandLineTest, ReadsSwitchesValuesAndArguments) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  // Three switch prefixes (--, - and /), mixed case in the names, a quoted value with a space, and
  // a bare -- after which text that looks like a switch is an argument.
  line->InitFromString(L"host.exe --hPWnd=123 -Cache=\"C:\\a b\" /flag page.html -- --not-a-switch");
  EXPECT_EQ("host.exe", line->GetProgram().ToString());
  EXPECT_EQ("123", line->GetSwitchValue("hpwnd").ToString());
  EXPECT_EQ("C:\\a b", line->GetSwitchValue("cache").ToString());
  EXPECT_TRUE(line->HasSwitch("FLAG"));
  // A switch without a value reads as empty, so only HasSwitch tells it from one that is absent.
  EXPECT_EQ("", line->GetSwitchValue("flag").ToString());
  EXPECT_FALSE(line->HasSwitch("missing"));
  CefCommandLine::ArgumentList arguments;
  line->GetArguments(arguments);
  // The bare -- itself is not counted among the arguments.
  ASSERT_EQ(2u, arguments.size());
  EXPECT_EQ("page.html", arguments[0].ToString());
  EXPECT_EQ("--not-a-switch", arguments[1].ToString());
}

TEST(CefCommandLineTest, WritesALineThatReadsBackTheSame) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  line->SetProgram("C:\\Program Files\\host.exe");
  line->AppendSwitchWithValue("lang", "en-US");
  line->AppendSwitch("quiet");
  line->AppendSwitchWithValue("lang", "de");  // replaces, keeps the place
  line->AppendArgument("say \"hi\"");
  CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
  // Going through the text puts the quoting to the test: the space in the program's path and the
  // quotes inside the argument must both survive.
  again->InitFromString(line->GetCommandLineString());
  std::vector<CefString> argv;
  again->GetArgv(argv);
  ASSERT_EQ(5u, argv.size());
  EXPECT_EQ("C:\\Program Files\\host.exe", argv[0].ToString());
  EXPECT_EQ("--lang=de", argv[1].ToString());
  EXPECT_EQ("--quiet", argv[2].ToString());
  EXPECT_EQ("say \"hi\"", argv[4].ToString());
}

TEST(CefCommandLineTest, TheGlobalLineIsReadOnly) {
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  ASSERT_TRUE(global->IsReadOnly());
  // Changes to a read-only line are ignored without an error, so the test looks for their absence.
  global->AppendSwitch("added");
  global->InitFromString(L"other.exe --x");
  EXPECT_FALSE(global->HasSwitch("added"));
  EXPECT_FALSE(global->HasSwitch("x"));
  // A copy of the read-only line can be changed.
  CefRefPtr<CefCommandLine> copy = global->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  copy->AppendSwitch("added");
  EXPECT_TRUE(copy->HasSwitch("added"));
}

}  // namespace
