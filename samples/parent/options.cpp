/*
 * Builds the options from defaults overwritten by the arguments, with the host looked for beside
 * the running program.
 */
#include "samples/parent/options.h"

#include <windows.h>

#include <cwchar>

#include "samples/parent/text_codec.h"

namespace {

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir = path;
  return dir.substr(0, dir.rfind(L'\\'));
}

}  // namespace

Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  options.host = ExeDirectory() + L"\\BrowserHost.exe";
  // A later argument replaces an earlier one, and whatever matches no prefix becomes the URL.
  // "--size=800" sets the width and leaves the height at 640.
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.starts_with(L"--out=")) options.out = arg.substr(6);
    else if (arg.starts_with(L"--host=")) options.host = arg.substr(7);
    else if (arg.starts_with(L"--size=")) swscanf(arg.c_str() + 7, L"%dx%d", &options.width, &options.height);
    else options.url = Utf8(arg);
  }
  return options;
}
