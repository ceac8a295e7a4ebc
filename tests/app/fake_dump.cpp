// A crash reporter of our own for the hook's tests, built as "Dump.dll".
// Its reporter writes the record it receives, byte for byte, to the file
// named by FAKE_DUMP_RECORD. With FAKE_DUMP_MODE=null, CreateInstance
// answers null.

#include <windows.h>

#include <cstdlib>

#include "app/crash_report_config.h"

namespace {

class RecordingReporter : public ICrashReporter {
 public:
  int32_t Start(CrashReportConfig* config) override {
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"FAKE_DUMP_RECORD", path, MAX_PATH)) return 1;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, config, sizeof(*config), &written, nullptr);
    CloseHandle(file);
    return 0;
  }
};

RecordingReporter g_reporter;

}  // namespace

extern "C" __declspec(dllexport) ICrashReporter* CreateInstance() {
  wchar_t mode[16] = L"";
  GetEnvironmentVariableW(L"FAKE_DUMP_MODE", mode, 16);
  return lstrcmpW(mode, L"null") == 0 ? nullptr : &g_reporter;
}
