#pragma once

#include <windows.h>

// Hands the process to the crash reporter "Dump.dll" beside the executable
// when it is there. Every failure is silent. Called first thing at start-up.
void InstallCrashReportHook();

// Where "CrashReport.exe" is looked for first: in the parent of the
// directory of `exePath` (C:\a\b\host.exe gives C:\a\CrashReport.exe).
void CrashReportProgramBesideInstall(const wchar_t* exePath, wchar_t (&program)[MAX_PATH]);
