#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// What the host hands the crash reporter ("Dump.dll"): a fixed 2608-byte
// record of NUL-terminated UTF-16 strings of 260 characters each.
struct CrashReportConfig {
  wchar_t exePath[MAX_PATH];        // the executable's full path
  wchar_t exeDir[MAX_PATH];         // its directory
  wchar_t exeName[MAX_PATH];        // its file name without extension
  int32_t flag1;                    // always 0
  int32_t flag2;                    // always 1
  wchar_t productName[MAX_PATH];    // "ZelvioGame"
  wchar_t reportProgram[MAX_PATH];  // path of "CrashReport.exe", empty when not found
};

static_assert(offsetof(CrashReportConfig, exePath) == 0);
static_assert(offsetof(CrashReportConfig, exeDir) == 520);
static_assert(offsetof(CrashReportConfig, exeName) == 1040);
static_assert(offsetof(CrashReportConfig, flag1) == 1560);
static_assert(offsetof(CrashReportConfig, flag2) == 1564);
static_assert(offsetof(CrashReportConfig, productName) == 1568);
static_assert(offsetof(CrashReportConfig, reportProgram) == 2088);
static_assert(sizeof(CrashReportConfig) == 2608);

// The object that "Dump.dll"'s "CreateInstance" returns. Only its first
// virtual operation is used; its result is ignored.
struct ICrashReporter {
  virtual int32_t Start(CrashReportConfig* config) = 0;
};

using CreateCrashReporterFn = ICrashReporter* (*)();
