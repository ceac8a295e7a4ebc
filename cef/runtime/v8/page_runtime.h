#pragma once

#include <string>

#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// The names under which the page runtime lives in a frame's main world: a
// script-scope constant (no property of the window: the page cannot list
// it) and the binding through which it reports (deleted from the window
// before the page's first script). Random for each start of the layer, so
// that no page can name them.
struct RuntimeNames {
  std::string object;
  std::string binding;
};
RuntimeNames MakeRuntimeNames();

// The script that every new document of a session runs first, in its main
// world: it keeps the page values that native code holds, makes the
// bridge functions, applies `recipe` (what OnContextCreated set up in
// earlier contexts, as operations) and says hello with `version`. A call
// of a bridge function reports itself through the binding and waits,
// paused in the engine's debugger, for the native answer.
std::string PageRuntimeScript(const RuntimeNames& names, const Json& recipe, int version);

// The function declarations the layer calls in a context through the
// protocol: one delivers an answer to a waiting call, one runs operations.
std::string PutDeclaration(const RuntimeNames& names);
std::string OperationDeclaration(const RuntimeNames& names);
// Registers the protocol object `this` as a page value; returns its
// encoding.
std::string HoldDeclaration(const RuntimeNames& names);

}  // namespace cef_runtime
