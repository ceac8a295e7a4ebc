#pragma once

#include <windows.h>

#include <string>

namespace utils {

// The full path of `module` (null: the executable); false when the system
// gives none. The path is cut to MAX_PATH characters.
bool ModuleFileName(HMODULE module, wchar_t (&path)[MAX_PATH]);

// The module that holds this code: the executable itself in the host.
HMODULE CurrentModule();

// The path of the file `name` in the executable's directory; empty when the
// system gives no path for the executable.
std::wstring PathBesideExecutable(const wchar_t* name);

// The part of `path` after its last backslash.
const wchar_t* FileNamePart(const wchar_t* path);

// `dir` becomes the directory part of `path`, without the final backslash.
void DirectoryPart(const wchar_t* path, wchar_t (&dir)[MAX_PATH]);

// The path beside the executable `exePath` named after it with ".log" as the
// extension: C:\x\Host.exe gives C:\x\Host.log, C:\x\Host gives C:\x\Host.log.
void LogFilePathFor(const wchar_t* exePath, wchar_t (&logPath)[MAX_PATH]);

}  // namespace utils
