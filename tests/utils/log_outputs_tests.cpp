// The debugger and console outputs, seen from outside the logging process:
// a real debugger loop and a real console.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/process.h"
#include "tests/utils/log_probe_dir.h"

using namespace testing_support;

namespace {

// Runs `commandLine` under the debugging API and returns the debug strings
// it writes, in order; `onString` runs while the child is stopped at each.
std::vector<std::string> DebugStrings(std::wstring commandLine, const std::function<void()>& onString = {}) {
  std::vector<std::string> strings;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "CreateProcess under the debugger failed: " << GetLastError();
    return strings;
  }
  for (bool running = true; running;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 30000)) {
      ADD_FAILURE() << "no debug event within 30 s";
      TerminateProcess(process.hProcess, 1);
      break;
    }
    switch (event.dwDebugEventCode) {
      case OUTPUT_DEBUG_STRING_EVENT: {
        const OUTPUT_DEBUG_STRING_INFO& info = event.u.DebugString;
        std::vector<char> bytes(info.nDebugStringLength * (info.fUnicode ? 2 : 1));
        SIZE_T read = 0;
        ReadProcessMemory(process.hProcess, info.lpDebugStringData, bytes.data(), bytes.size(), &read);
        std::string text = info.fUnicode ? Narrow(std::wstring(reinterpret_cast<wchar_t*>(bytes.data()), read / 2))
                                         : std::string(bytes.data(), read);
        strings.push_back(text.substr(0, text.find('\0')));
        if (onString) onString();
        break;
      }
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        running = false;
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId,
                       event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT ? DBG_EXCEPTION_NOT_HANDLED : DBG_CONTINUE);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return strings;
}

std::string MessageOf(const std::string& line) { return line.substr(line.find("]:") + 2); }

class LogOutputs : public utils_tests::LogProbeDir {
 protected:
  std::wstring ChildCommand(const std::vector<std::wstring>& args) {
    std::vector<std::wstring> all{L"--child=log"};
    all.insert(all.end(), args.begin(), args.end());
    return CommandLineFor(exe_, all);
  }
};

TEST_F(LogOutputs, DebuggerReceivesEachLineWithLf) {
  WriteIni("Level=1\r\n");
  std::vector<std::string> strings = DebugStrings(ChildCommand({L"write", L"first", L"second"}));
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(MessageOf(strings[0]), "first\n");
  EXPECT_EQ(MessageOf(strings[1]), "second\n");
  EXPECT_TRUE(strings[0].starts_with("[")) << strings[0];
  EXPECT_FALSE(FileExists(logFile_));
}

TEST_F(LogOutputs, DebuggerComesBeforeTheFile) {
  WriteIni("Level=3\r\n");
  std::vector<size_t> fileSizeAtString;
  std::vector<std::string> strings = DebugStrings(ChildCommand({L"write", L"one", L"two"}), [&] {
    fileSizeAtString.push_back(ReadFileBytes(logFile_).size());
  });
  ASSERT_EQ(strings.size(), 2u);
  // At the first line the file logger does not exist yet; at the second the
  // file holds the mark and the first line only.
  const std::string firstLine = strings[0].substr(0, strings[0].size() - 1);
  EXPECT_EQ(fileSizeAtString, (std::vector<size_t>{0, 2 + (firstLine.size() + 2) * 2}));
  EXPECT_EQ(ReadFileBytes(logFile_).size(), 2 + (firstLine.size() + 2) * 2 + (strings[1].size() + 1) * 2);
}

TEST_F(LogOutputs, ConsoleShowsTheFileLineInBrightGreen) {
  WriteIni("Level=6\r\n");
  const std::wstring readback = dir_ / L"console.txt";
  ChildResult result = RunDetached(exe_, {L"--child=log", L"write", L"to both", L";", L"readback", readback});
  ASSERT_TRUE(result.finished);

  std::vector<unsigned char> bytes = ReadFileBytes(logFile_);
  ASSERT_GT(bytes.size(), 2u);
  const std::wstring fileText = Utf16Text(bytes);
  ASSERT_TRUE(fileText.ends_with(L"to both\r\n")) << Narrow(fileText);
  const std::string line = Narrow(fileText.substr(0, fileText.size() - 2));

  std::vector<unsigned char> console = ReadFileBytes(readback);
  const std::string shown(console.begin(), console.end());
  // The child's own report of WriteLog's result follows on the next row:
  // its standard output became the console that the logger allocated. The
  // last, empty row is the cursor's.
  EXPECT_EQ(shown, "0A\n" + line + "\nresult=1\n\n");
}

}  // namespace
