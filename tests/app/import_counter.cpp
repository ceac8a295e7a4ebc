/*
 * Redirects two imports of the running executable to wrappers that count each call and pass it on
 * to the real function. CountImports patches both on its first call and keeps the previous
 * targets, which the wrappers need. Only calls through this executable's own import table are
 * counted, not those made by other modules.
 */
#include "tests/app/import_counter.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>

namespace {

ImportCounts g_counts;
decltype(&RegOpenKeyExW) g_realRegOpenKeyExW = nullptr;
decltype(&PathFileExistsW) g_realPathFileExistsW = nullptr;

LSTATUS WINAPI CountingRegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  // Interlocked, so that calls from several threads are all counted.
  InterlockedIncrement(&g_counts.registryOpens);
  return g_realRegOpenKeyExW(key, subKey, options, access, result);
}

BOOL WINAPI CountingPathFileExistsW(LPCWSTR path) {
  InterlockedIncrement(&g_counts.fileTests);
  return g_realPathFileExistsW(path);
}

// Replaces the import-table entry of `function` (imported by name from any
// DLL) in this executable; returns the previous target or null.
void* PatchImport(const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // The descriptors end with one whose Name is zero. Offsets in the image are relative to its
  // base.
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name; ++dll) {
    // Two parallel arrays: the first keeps the names, the second holds the addresses the loader
    // filled in. They advance together, so a matching name leads to its slot.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old = 0;
      // The page may be read-only, so it is made writable for this one store and then gets its old
      // protection back.
      VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
      return previous;
    }
  }
  return nullptr;
}

template <typename Fn>
Fn As(void* address) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

ImportCounts& CountImports() {
  // Patching a second time would return the wrapper as the previous target, and it would then call
  // itself without end.
  if (!g_realRegOpenKeyExW) {
    g_realRegOpenKeyExW =
        As<decltype(&RegOpenKeyExW)>(PatchImport("RegOpenKeyExW", reinterpret_cast<void*>(&CountingRegOpenKeyExW)));
    g_realPathFileExistsW = As<decltype(&PathFileExistsW)>(
        PatchImport("PathFileExistsW", reinterpret_cast<void*>(&CountingPathFileExistsW)));
    g_counts.hooked = g_realRegOpenKeyExW && g_realPathFileExistsW;
  }
  return g_counts;
}
