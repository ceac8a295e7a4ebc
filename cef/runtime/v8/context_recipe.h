#pragma once

#include <vector>

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// What OnContextCreated did to a context, as operations of the page
// runtime that a new context can repeat before its own script runs: the
// values native code made (functions with their handlers, objects,
// arrays; handles -1, -2, … in the order made) and the properties it set
// on the window and on those values. Immutable once made.
class ContextRecipe {
 public:
  struct Step {
    Json op;
    // The function's handler, for "fn" steps.
    CefRefPtr<CefV8Handler> handler;
  };

  explicit ContextRecipe(std::vector<Step> steps = {}) : steps_(std::move(steps)) {}

  const std::vector<Step>& Steps() const { return steps_; }
  // The operations, as the page runtime takes them.
  Json Operations() const;
  // How many handles the recipe's values take.
  int Creations() const;
  // The same operations, with handlers of the same classes.
  bool SameAs(const ContextRecipe& other) const;

  // An operation that makes a value ("fn", "obj", "arr").
  static bool IsCreation(const Json& op);
  // Handlers that a recipe takes as the same: one object, or two of one
  // class (an application may make a handler for every context).
  static bool SameHandler(const CefRefPtr<CefV8Handler>& a, const CefRefPtr<CefV8Handler>& b);

 private:
  std::vector<Step> steps_;
};

}  // namespace cef_runtime
