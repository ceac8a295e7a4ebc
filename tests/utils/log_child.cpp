// The child side of the log tests: a copy of the test executable, placed in
// a directory of its own beside a "Log.ini", logs what its arguments say.
//
//   write <text>...     one line per text; prints "result=<WriteLog's result>"
//   repeat <n> <width>  n numbered lines of about `width` characters
//   threads <n>         n threads write their first line at the same moment
//   readback <file>     writes the text of the console window to <file>

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/child_mode.h"
#include "support/process.h"
#include "utils/log.h"

namespace {

void Report(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void WriteRepeated(int count, int width) {
  for (int i = 0; i < count; ++i) {
    std::wstring body(static_cast<size_t>(width), L'a' + i % 26);
    WriteLog(L"line %04d %s", i, body.c_str());
  }
}

void WriteFromThreads(int count) {
  HANDLE start = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([start, i] {
      WaitForSingleObject(start, INFINITE);
      WriteLog(L"thread %d", i);
    });
  }
  Sleep(50);
  SetEvent(start);
  for (auto& thread : threads) thread.join();
  CloseHandle(start);
}

// The console's characters and the attribute of its first cell, as
// "<attribute hex>\n<rows, trailing blanks cut, one per line>".
void ReadConsoleBack(const std::wstring& file) {
  HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::wstring text;
  WORD attribute = 0;
  if (console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &info)) {
    DWORD read = 0;
    ReadConsoleOutputAttribute(console, &attribute, 1, COORD{0, 0}, &read);
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
      ReadConsoleOutputCharacterW(console, line.data(), info.dwSize.X, COORD{0, row}, &read);
      line.erase(line.find_last_not_of(L' ') + 1);
      text += line + L"\n";
    }
  }
  char head[16];
  snprintf(head, sizeof(head), "%02X\n", attribute);
  testing_support::WriteTextFile(file, head + testing_support::Narrow(text));
}

}  // namespace

TEST_CHILD_MODE(log) {
  char ids[64];
  snprintf(ids, sizeof(ids), "pid=%lu tid=%lu\n", GetCurrentProcessId(), GetCurrentThreadId());
  Report(ids);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& op = args[i];
    if (op == L"write") {
      for (++i; i < args.size() && args[i] != L";"; ++i) {
        Report("result=" + std::to_string(WriteLog(L"%s", args[i].c_str())) + "\n");
      }
    } else if (op == L"repeat") {
      WriteRepeated(_wtoi(args[i + 1].c_str()), _wtoi(args[i + 2].c_str()));
      i += 2;
    } else if (op == L"threads") {
      WriteFromThreads(_wtoi(args[++i].c_str()));
    } else if (op == L"readback") {
      ReadConsoleBack(args[++i]);
    }
  }
  return 0;
}
