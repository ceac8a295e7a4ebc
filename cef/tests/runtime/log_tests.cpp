// The layer's own log as CefSettings configures it: which severities reach
// the file, the form of a line, the default file, and the thread check.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "include/wrapper/cef_helpers.h"
#include "runtime/common/log.h"
#include "support/process.h"

namespace cef_runtime {
namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Copies the bytes over undecoded, so the patterns below are matched against UTF-8 as it stands in
// the file.
std::string Text(const std::wstring& path) {
  const auto bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each test starts and ends with the log off, as a process starts.
class LogTest : public ::testing::Test {
 protected:
  // The log configuration outlives a test object, so it is reset here, before dir_ is destroyed.
  void TearDown() override { ConfigureLog(LOGSEVERITY_DISABLE, L""); }
  TempDir dir_;
};

struct SeverityCase {
  cef_log_severity_t configured;
  const char* written;  // of "VIWE": verbose, info, warning, error
};

TEST_F(LogTest, LinesFromTheConfiguredSeverityOnReachTheFile) {
  // The default severity lets through the same lines as info: only verbose is dropped.
  const SeverityCase cases[] = {
      {LOGSEVERITY_DEFAULT, "IWE"}, {LOGSEVERITY_VERBOSE, "VIWE"}, {LOGSEVERITY_INFO, "IWE"},
      {LOGSEVERITY_WARNING, "WE"},  {LOGSEVERITY_ERROR, "E"},      {LOGSEVERITY_DISABLE, ""},
  };
  for (const SeverityCase& c : cases) {
    // Lines are appended, so each severity gets a file of its own; a shared one would still hold
    // the letters of the case before.
    const std::wstring file = dir_ / (L"severity" + std::to_wstring(c.configured) + L".log");
    ConfigureLog(c.configured, file);
    CEF_LOG(kVerbose) << "V";
    CEF_LOG(kInfo) << "I";
    CEF_LOG(kWarning) << "W";
    CEF_LOG(kError) << "E";
    std::string written;
    for (char severity : std::string("VIWE")) {
      // A letter counts only as a whole message, between the prefix's closing bracket and the line
      // end. The W of WARNING in a prefix therefore does not match.
      if (Text(file).find(std::string("] ") + severity + "\n") != std::string::npos) written += severity;
    }
    EXPECT_EQ(c.written, written) << "log_severity " << c.configured;
    // Nothing to write, no file.
    EXPECT_EQ(*c.written != 0, FileExists(file)) << "log_severity " << c.configured;
  }
}

TEST_F(LogTest, ALineNamesTheProcessThreadTimeSeverityAndTheSourceWithinTheTree) {
  // A path with a character outside ASCII, and text with one.
  const std::wstring file = dir_ / L"d\u00e9bogage.log";
  ConfigureLog(LOGSEVERITY_INFO, file);
  // The logging statement must stay directly below this line, or the number expected in the prefix
  // is wrong.
  const int line = __LINE__ + 1;
  CEF_LOG(kWarning) << "caf" << Utf8(L"\u00e9") << ' ' << 42;
  // The match covers the whole file, so exactly one line may be there. The thread id is that of
  // the calling thread, and \xc3\xa9 is U+00E9 in UTF-8.
  const std::string expected = "^\\[" + std::to_string(GetCurrentProcessId()) + ":" +
                               std::to_string(GetCurrentThreadId()) +
                               ":\\d{4}/\\d{6}\\.\\d{3}:WARNING:cef/tests/runtime/log_tests\\.cpp\\(" +
                               std::to_string(line) + "\\)\\] caf\xc3\xa9 42\n$";
  EXPECT_TRUE(std::regex_match(Text(file), std::regex(expected))) << Text(file);
}

TEST_F(LogTest, LinesAreAppendedToTheFileOfTheLatestConfiguration) {
  const std::wstring first = dir_ / L"first.log";
  const std::wstring second = dir_ / L"second.log";
  // Text already in the file shows that configuring a log does not truncate it.
  testing_support::WriteTextFile(first, "kept\n");
  ConfigureLog(LOGSEVERITY_INFO, first);
  CEF_LOG(kInfo) << "one";
  ConfigureLog(LOGSEVERITY_INFO, second);
  CEF_LOG(kInfo) << "two";
  // Matching the whole text also proves that "two" did not reach the first file.
  EXPECT_TRUE(std::regex_match(Text(first), std::regex("kept\n\\[[^\n]*\\] one\n")));
  EXPECT_TRUE(std::regex_match(Text(second), std::regex("\\[[^\n]*\\] two\n")));
  EXPECT_EQ(second, LogFilePath());
}

TEST_F(LogTest, WithoutAFileTheLogIsDebugLogBesideTheExecutable) {
  ConfigureLog(LOGSEVERITY_DEFAULT, L"");
  const std::wstring self = testing_support::SelfPath();
  // The executable's name is cut at its last backslash: C:\a\b.exe gives C:\a\debug.log.
  EXPECT_EQ(self.substr(0, self.find_last_of(L'\\')) + L"\\debug.log", LogFilePath());
  ConfigureLog(LOGSEVERITY_DISABLE, L"");
  EXPECT_EQ(L"", LogFilePath());
}

// Written on the checking thread and read by the test after the join, which orders the two
// accesses.
int g_checkLine = 0;

// A newly started thread is not the IO thread, so the check has to fail. The join makes sure the
// failure is reported before the caller goes on. The assignment must stay directly above the
// check, whose line it records.
void RequireIoOffIt() {
  std::thread([] {
    g_checkLine = __LINE__ + 1;
    CEF_REQUIRE_IO_THREAD();
  }).join();
}

// The check's line names its source; the running test fails there.
TEST_F(LogTest, ACallbackOnTheWrongThreadIsAnErrorNamingItsSource) {
  const std::wstring file = dir_ / L"thread.log";
  ConfigureLog(LOGSEVERITY_ERROR, file);
  // The failure arises on another thread, so the variant for all threads is needed; the plain one
  // catches only those of the calling thread.
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(RequireIoOffIt(), "expected to run on TID_IO");
  EXPECT_NE(std::string::npos, Text(file).find(":ERROR:cef/tests/runtime/log_tests.cpp(" +
                                               std::to_string(g_checkLine) + ")] expected to run on TID_IO\n"))
      << Text(file);
}

}  // namespace
}  // namespace cef_runtime
