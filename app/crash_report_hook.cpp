#include "app/crash_report_hook.h"

#include <shlwapi.h>

#include <cwchar>

#include "app/crash_report_config.h"
#include "utils/bounded_text.h"
#include "utils/module_path.h"
#include "utils/proc_address.h"

namespace {

constexpr wchar_t kReporterLibrary[] = L"Dump.dll";
constexpr char kReporterFactory[] = "CreateInstance";
constexpr wchar_t kProductName[] = L"ZelvioGame";
constexpr wchar_t kReportProgram[] = L"CrashReport.exe";
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZelvioGame";

// The reporter keeps the record's address for the life of the process.
CrashReportConfig g_config;

// From the game's uninstall registration: the directory of its
// "UninstallString", taken as text, plus the program's name. Not tested for
// existence.
bool CrashReportProgramFromUninstall(wchar_t (&program)[MAX_PATH]) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  // The value may fill all 260 characters (520 bytes) without a
  // terminator; one more is kept for it.
  wchar_t value[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH * sizeof(wchar_t);
  const bool found =
      RegQueryValueExW(key, L"UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
      ERROR_SUCCESS;
  if (found) {
    utils::CopyBounded(program, value);
    PathRemoveFileSpecW(program);
    PathAppendW(program, kReportProgram);
  }
  RegCloseKey(key);
  return found;
}

void FindCrashReportProgram(const wchar_t* exePath, wchar_t (&program)[MAX_PATH]) {
  CrashReportProgramBesideInstall(exePath, program);
  if (PathFileExistsW(program)) return;
  if (CrashReportProgramFromUninstall(program)) return;
  program[0] = L'\0';
}

void FillConfig(CrashReportConfig& config) {
  utils::ModuleFileName(nullptr, config.exePath);
  // Each field is built aside and copied in, so that nothing but zeros
  // follows its terminator.
  wchar_t dir[MAX_PATH];
  utils::CopyBounded(dir, config.exePath);
  PathRemoveFileSpecW(dir);
  utils::CopyBounded(config.exeDir, dir);
  wchar_t stem[MAX_PATH];
  utils::CopyBounded(stem, config.exePath);
  PathRemoveExtensionW(stem);
  utils::CopyBounded(config.exeName, PathFindFileNameW(stem));
  config.flag1 = 0;
  config.flag2 = 1;
  utils::CopyBounded(config.productName, kProductName);
  wchar_t program[MAX_PATH];
  FindCrashReportProgram(config.exePath, program);
  utils::CopyBounded(config.reportProgram, program);
}

}  // namespace

void CrashReportProgramBesideInstall(const wchar_t* exePath, wchar_t (&program)[MAX_PATH]) {
  utils::CopyBounded(program, exePath);
  PathRemoveFileSpecW(program);
  if (wchar_t* slash = wcsrchr(program, L'\\')) slash[1] = L'\0';
  PathAppendW(program, kReportProgram);
}

void InstallCrashReportHook() {
  wchar_t library[MAX_PATH];
  utils::ModuleFileName(nullptr, library);
  PathRemoveFileSpecW(library);
  PathAppendW(library, kReporterLibrary);

  HMODULE module = LoadLibraryW(library);
  if (!module) return;
  auto create = utils::ProcAddress<CreateCrashReporterFn>(module, kReporterFactory);
  ICrashReporter* reporter = create ? create() : nullptr;
  if (!reporter) {
    FreeLibrary(module);
    return;
  }
  FillConfig(g_config);
  reporter->Start(&g_config);
  // The library and the reporter stay for the life of the process.
}
