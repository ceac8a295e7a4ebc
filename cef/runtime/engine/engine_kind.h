#pragma once

#include <optional>
#include <string>

namespace cef_runtime {

// The two kinds of engine the layer runs. The full browser, in its
// headless mode, has everything, the developer tools' front end among it.
// The headless shell is the same engine without the browser's own layer:
// it starts in a third of the time and takes half the memory, and lacks
// that front end (devtools://devtools/bundled/ is not there); it names
// itself "HeadlessChrome/…" in Browser.getVersion, where the full browser
// says "Chrome/…".
enum class EngineKind { kHeadlessShell, kBrowser };

// The application's switch (OnBeforeCommandLineProcessing) that says which
// kind the engine search prefers: "headless-shell" or "browser". The
// layer reads it and never hands it to the engine.
extern const char kEngineKindSwitch[];

// The kind the search prefers without the switch.
constexpr EngineKind kDefaultEngineKind = EngineKind::kHeadlessShell;

// "headless-shell" or "browser"; nullopt for anything else.
std::optional<EngineKind> ParseEngineKind(const std::string& text);
const char* EngineKindName(EngineKind kind);

// What the executable's file name says (the headless shell's packages name
// it chromium-headless-shell, chrome-headless-shell or headless_shell);
// every other name is a full browser.
EngineKind EngineKindOfPath(const std::wstring& path);

// What the engine's first answer says, for an executable whose name did
// not tell: a product "HeadlessChrome/…" is the headless shell.
EngineKind EngineKindOfProduct(const std::string& product, EngineKind byName);

inline bool HasDevToolsFrontEnd(EngineKind kind) { return kind == EngineKind::kBrowser; }

}  // namespace cef_runtime
