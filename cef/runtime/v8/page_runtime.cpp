/*
 * Builds the JavaScript source that the layer runs in pages, and the names that source uses. Each
 * builder takes the same RuntimeNames, so the script that defines the runtime object and the
 * declarations that call its methods agree.
 */
#include "runtime/v8/page_runtime.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdio>

#include "runtime/v8/page_runtime_js.h"

namespace cef_runtime {

namespace {

std::string RandomHex() {
  // Eight bytes give a tag of 16 hex digits; the zero-fill makes byte 0x0a come out as "0a".
  unsigned char bytes[8] = {};
  BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  std::string hex;
  char digits[3];
  for (unsigned char byte : bytes) {
    snprintf(digits, sizeof(digits), "%02x", byte);
    hex += digits;
  }
  return hex;
}

// Dumping as JSON adds the quotes and escapes that make the text a JavaScript string literal.
std::string JsonText(const std::string& text) { return Json(text).dump(); }

}  // namespace

RuntimeNames MakeRuntimeNames() {
  const std::string tag = RandomHex();
  return RuntimeNames{"__cef_runtime_" + tag, "__cef_report_" + tag};
}

// page_runtime.js is a function expression; it is called with its
// arguments as JSON and its result kept under the runtime's name.
std::string PageRuntimeScript(const RuntimeNames& names, const Json& recipe, int version) {
  // A script-scope const cannot be declared twice, so a second run in the same context would
  // throw.
  return "const " + names.object + " = " + scripts::kPageRuntime + "(" + recipe.dump() + ", " +
         std::to_string(version) + ", " + JsonText(names.binding) + ");";
}

std::string PutDeclaration(const RuntimeNames& names) {
  return "function (r) { return " + names.object + ".put(r); }";
}

std::string OperationDeclaration(const RuntimeNames& names) {
  return "function (x) { return " + names.object + ".op(x); }";
}

std::string HoldDeclaration(const RuntimeNames& names) {
  return "function () { return " + names.object + ".hold(this); }";
}

}  // namespace cef_runtime
