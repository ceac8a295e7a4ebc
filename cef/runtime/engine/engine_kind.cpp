/*
 * Turns texts into engine kinds and back: a switch value, an executable's path, the product an
 * engine reports. Only the switch value can be rejected; the other two end in a fallback.
 */
#include "runtime/engine/engine_kind.h"

#include <cwctype>

namespace cef_runtime {

const char kEngineKindSwitch[] = "engine-kind";

std::optional<EngineKind> ParseEngineKind(const std::string& text) {
  if (text == "headless-shell") return EngineKind::kHeadlessShell;
  if (text == "browser") return EngineKind::kBrowser;
  return std::nullopt;
}

const char* EngineKindName(EngineKind kind) {
  return kind == EngineKind::kHeadlessShell ? "headless-shell" : "browser";
}

EngineKind EngineKindOfPath(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  // The size must exceed four, so a file named just ".exe" keeps its name.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0) name.resize(name.size() - 4);
  const bool shell = name == L"chromium-headless-shell" || name == L"chrome-headless-shell" || name == L"headless_shell";
  return shell ? EngineKind::kHeadlessShell : EngineKind::kBrowser;
}

EngineKind EngineKindOfProduct(const std::string& product, EngineKind byName) {
  // Searching from position 0 makes rfind a prefix test.
  return product.rfind("HeadlessChrome/", 0) == 0 ? EngineKind::kHeadlessShell : byName;
}

}  // namespace cef_runtime
