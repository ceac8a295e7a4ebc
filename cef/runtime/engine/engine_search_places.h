#pragma once

#include <string>

namespace cef_runtime {

// What the engine search reads of a Windows machine: the folders it starts
// from and the registry's App Paths. The system's own is below; tests give
// one of their own, with folders in a temporary directory.
class EngineSearchPlaces {
 public:
  enum class Folder { kProgramFiles, kProgramFilesX86, kLocalAppData, kExecutable };
  enum class Hive { kCurrentUser, kLocalMachine };

  virtual ~EngineSearchPlaces() = default;
  // The folder without a final backslash; empty when the system names none.
  virtual std::wstring FolderPath(Folder folder) const = 0;
  // The default value of `App Paths\<executable>` in the hive, its
  // variables expanded; empty when there is no such key.
  virtual std::wstring AppPath(Hive hive, const std::wstring& executable) const = 0;
};

// The machine's folders (the environment's ProgramFiles,
// ProgramFiles(x86), LOCALAPPDATA, and the executable's folder) and its
// registry.
const EngineSearchPlaces& SystemSearchPlaces();

}  // namespace cef_runtime
