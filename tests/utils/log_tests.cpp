/*
 * Checks the form of log lines, the name of the log file and what ends up in that file. The
 * LogLine tests call the formatting functions directly. The LogProbe tests first write a Log.ini,
 * then let a child process do the logging, and read the file once Run has returned. LogText checks
 * the byte-order mark and Messages strips the prefixes, so most tests compare bare message texts.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/process.h"
#include "tests/utils/log_probe_dir.h"
#include "utils/log_line.h"
#include "utils/module_path.h"

using namespace testing_support;

namespace {

constexpr size_t kLineChars = utils::kLogLineChars;

// A prefix that does not fit comes back as a text that no case expects, so the comparison fails
// and shows why.
std::wstring Prefix(DWORD pid, DWORD tid, const SYSTEMTIME& time, const wchar_t* module) {
  wchar_t line[kLineChars] = L"";
  if (!utils::AppendLinePrefix(line, pid, tid, time, module)) return L"<does not fit>";
  return line;
}

TEST(LogLine, PrefixFormatsIdsTimeAndModule) {
  // The third member of SYSTEMTIME is the day of the week, so the 0 is a Sunday and the 20 is the
  // date.
  const SYSTEMTIME time{2026, 12, 0, 20, 9, 5, 7, 42};
  struct Case {
    DWORD pid, tid;
    const wchar_t* expected;
  } cases[] = {
      {7, 1234, L"[0007][1234][2026-12-20 09:05:07.042][BrowserHost.exe]:"},
      {70000, 65535, L"[0x00011170][65535][2026-12-20 09:05:07.042][BrowserHost.exe]:"},
      {65536, 0, L"[0x00010000][0000][2026-12-20 09:05:07.042][BrowserHost.exe]:"},
      {0xFFFFFFFF, 12345, L"[0xFFFFFFFF][12345][2026-12-20 09:05:07.042][BrowserHost.exe]:"},
  };
  // The cases pin where ids change form: 65535 is still decimal, padded to at least four digits,
  // while 65536 becomes 0x00010000, with eight hex digits.
  for (const Case& c : cases) {
    EXPECT_EQ(Prefix(c.pid, c.tid, time, L"BrowserHost.exe"), c.expected) << c.pid << "/" << c.tid;
  }
}

// Only a dot in the last path component starts an extension: the one in "C:\x.y\Host" stays, and
// ".log" is appended.
TEST(LogLine, LogFileIsNamedAfterTheExecutable) {
  struct Case {
    const wchar_t* exe;
    const wchar_t* log;
  } cases[] = {
      {L"C:\\x\\BrowserHost.exe", L"C:\\x\\BrowserHost.log"},
      {L"C:\\x\\Host", L"C:\\x\\Host.log"},
      {L"C:\\x.y\\Host", L"C:\\x.y\\Host.log"},
      {L"C:\\x\\a.b.exe", L"C:\\x\\a.b.log"},
  };
  for (const Case& c : cases) {
    wchar_t log[MAX_PATH];
    utils::LogFilePathFor(c.exe, log);
    EXPECT_STREQ(log, c.log);
  }
}

// The probe, logging as its arguments say.
class LogProbe : public utils_tests::LogProbeDir {
 protected:
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; a
  // test goes on after a failure here.
  ChildResult Run(const std::vector<std::wstring>& args) {
    ChildResult result = RunChildMode(exe_, L"log", args);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    return result;
  }

  // The results of WriteLog that the child printed, in order.
  static std::vector<int> Results(const ChildResult& result) {
    std::vector<int> results;
    std::regex pattern("result=(-?\\d+)");
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), pattern), end; it != end; ++it) {
      results.push_back(std::stoi((*it)[1]));
    }
    return results;
  }

  // The log file's bytes after the byte-order mark, as UTF-16 text.
  std::wstring LogText() {
    std::vector<unsigned char> bytes = ReadFileBytes(logFile_);
    EXPECT_GE(bytes.size(), 2u);
    // The failed EXPECT above does not stop the function, and the mark's two bytes are read next.
    if (bytes.size() < 2) return L"";
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes.size() % 2, 0u);
    return Utf16Text(bytes);
  }

  // Cuts the prefix off every line, checking its form; lines end in CR LF.
  static std::vector<std::wstring> Messages(const std::wstring& text) {
    std::vector<std::wstring> messages;
    std::wregex line(L"\\[\\d{4,5}\\]\\[\\d{4,5}\\]\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]"
                     L"\\[LogProbe\\.exe\\]:([^\\r\\n]*)\\r\\n");
    // The regex iterator skips text that does not match. Requiring each match to start where the
    // last one ended turns a torn or malformed line into a failure.
    size_t consumed = 0;
    for (std::wsregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
      EXPECT_EQ(static_cast<size_t>(it->position()), consumed) << "not a whole line at " << consumed;
      consumed = it->position() + it->length();
      messages.push_back((*it)[1]);
    }
    EXPECT_EQ(consumed, text.size()) << "trailing text that is not a line";
    return messages;
  }
};

TEST_F(LogProbe, FileLineHasPrefixMessageAndCrLf) {
  WriteIni("Level=2\r\n");
  ChildResult result = Run({L"write", L"hello %d", L"gr\u00fc\u00df \u2713"});
  EXPECT_EQ(Results(result), (std::vector<int>{1, 1}));

  std::smatch ids;
  ASSERT_TRUE(std::regex_search(result.output, ids, std::regex("pid=(\\d+) tid=(\\d+)")));
  const DWORD pid = std::stoul(ids[1]), tid = std::stoul(ids[2]);
  SYSTEMTIME today;
  GetLocalTime(&today);

  std::wstring text = LogText();
  std::wregex first(L"^(\\[\\d+\\]\\[\\d+\\])\\[(\\d{4})-(\\d\\d)-(\\d\\d) \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\]");
  std::wsmatch head;
  ASSERT_TRUE(std::regex_search(text, head, first)) << Narrow(text);
  // The expected ids come from the child's own output. Only the "[pid][tid]" part is compared, so
  // the time and the empty module name passed here do not matter.
  EXPECT_EQ(head[1].str(), Prefix(pid, tid, today, L"").substr(0, head[1].length()));
  EXPECT_EQ(std::stoi(head[2]), today.wYear);
  EXPECT_EQ(std::stoi(head[3]), today.wMonth);

  // The text goes through "%s": a "%d" inside it stays as it is.
  EXPECT_EQ(Messages(text), (std::vector<std::wstring>{L"hello %d", L"gr\u00fc\u00df \u2713"}));
}

TEST_F(LogProbe, ExistingFileGetsItsMarkAndIsAppendedTo) {
  WriteIni("Level=2\r\n");
  // The file starts without a mark. The "X" takes up the two bytes that the mark is expected to
  // overwrite, so the text after the mark must begin with "old line".
  const wchar_t old[] = L"Xold line\r\n";
  WriteFileBytes(logFile_, old, wcslen(old) * 2);
  Run({L"write", L"new"});
  std::wstring text = LogText();
  ASSERT_EQ(text.substr(0, 10), L"old line\r\n");
  EXPECT_EQ(Messages(text.substr(10)), std::vector<std::wstring>{L"new"});
}

TEST_F(LogProbe, OversizedFileKeepsItsNewestWholeLines) {
  WriteIni("Level=2\r\nSize=4000\r\n");
  Run({L"repeat", L"100", L"40"});
  std::vector<unsigned char> bytes = ReadFileBytes(logFile_);
  std::vector<std::wstring> messages = Messages(LogText());
  ASSERT_FALSE(messages.empty());
  // Whole, consecutive lines ending with the newest one; the file is at most
  // one line over its limit.
  const int first = _wtoi(messages.front().substr(5, 4).c_str());
  for (size_t i = 0; i < messages.size(); ++i) {
    wchar_t expected[16];
    _snwprintf_s(expected, _TRUNCATE, L"line %04d ", first + static_cast<int>(i));
    EXPECT_EQ(messages[i].substr(0, 10), expected);
  }
  EXPECT_EQ(first + messages.size(), 100u);
  // A line here has a prefix of about 52 characters, a message of 50 and CR LF, some 208 bytes in
  // UTF-16; 2000 bytes hold nine of them.
  EXPECT_GE(messages.size(), 8u);  // half the limit is kept at each trim
  EXPECT_LE(bytes.size(), 4000u + 2 * 120);
}

// Even a limit of 0 leaves the line just written whole, with its prefix and line end.
TEST_F(LogProbe, SizeZeroKeepsOnlyTheLatestLine) {
  WriteIni("Level=2\r\nSize=0\r\n");
  Run({L"write", L"one", L"two", L"three"});
  EXPECT_EQ(Messages(LogText()), std::vector<std::wstring>{L"three"});
}

TEST_F(LogProbe, OffOrPipeOnlyWritesNoFile) {
  struct Case {
    const char* ini;  // null: no Log.ini at all
    int result;
  } cases[] = {{nullptr, 0}, {"Level=0\r\n", 0}, {"Level=16\r\n", 0}, {"Level=8\r\n", 1}};
  for (const Case& c : cases) {
    // The cases share one directory, so the previous case's settings must go before the next run.
    // The log file is not deleted between cases: one created early would fail the later checks
    // too.
    DeleteFileW((dir_ / L"Log.ini").c_str());
    if (c.ini) WriteIni(c.ini);
    ChildResult result = Run({L"write", L"nothing"});
    EXPECT_EQ(Results(result), std::vector<int>{c.result}) << (c.ini ? c.ini : "no ini");
    EXPECT_FALSE(FileExists(logFile_)) << (c.ini ? c.ini : "no ini");
  }
}

TEST_F(LogProbe, LongLinesAreCutAndLoseTheirLineEnd) {
  WriteIni("Level=2\r\n");
  Run({L"write", L"x"});
  // The prefix length is measured on a real line, because the texts below must reach the limit to
  // the character.
  const size_t prefix = LogText().size() - 3;  // "x\r\n"
  DeleteFileW(logFile_.c_str());

  // With a limit of 10240 including the terminator and a prefix of 52, this text has 10185
  // characters; prefix, text and CR LF then make exactly 10239.
  const std::wstring fits(kLineChars - 3 - prefix, L'a');     // a line of 10237: full line end
  const std::wstring halfEnd(kLineChars - 2 - prefix, L'b');  // 10238: "\r" only
  const std::wstring tooLong(12000, L'c');                    // cut to 10239, no line end
  // Two runs: the three texts together would not fit on one command line.
  Run({L"write", fits, halfEnd});
  Run({L"write", tooLong});
  std::wstring text = LogText();
  const size_t most = kLineChars - 1;
  // All three lines fill the buffer, so line n starts at n * most. Messages cannot split them, as
  // two lack a full line end.
  ASSERT_EQ(text.size(), 3 * most);
  EXPECT_EQ(text.substr(most - 3, 3), L"a\r\n");
  EXPECT_EQ(text.substr(2 * most - 2, 2), L"b\r");
  EXPECT_EQ(text.substr(2 * most + prefix), std::wstring(most - prefix, L'c'));
}

TEST_F(LogProbe, ThreadsLoggingTheirFirstLineAtOnceShareOneFile) {
  WriteIni("Level=2\r\n");
  Run({L"threads", L"8"});
  std::vector<std::wstring> messages = Messages(LogText());
  // The threads may log in any order, so the texts are compared as a set; its size shows that no
  // line was written twice.
  std::set<std::wstring> unique(messages.begin(), messages.end());
  EXPECT_EQ(messages.size(), 8u);
  EXPECT_EQ(unique.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(unique.count(L"thread " + std::to_wstring(i))) << i;
}

}  // namespace
