/*
 * Compares and lists the recorded steps in their order, which matters because a creation's handle
 * follows from its position.
 */
#include "runtime/v8/context_recipe.h"

#include <typeinfo>

namespace cef_runtime {

bool ContextRecipe::IsCreation(const Json& op) {
  const std::string kind = op.value("c", std::string());
  return kind == "fn" || kind == "obj" || kind == "arr";
}

bool ContextRecipe::SameHandler(const CefRefPtr<CefV8Handler>& a, const CefRefPtr<CefV8Handler>& b) {
  // Two null handlers are the same; null and non-null are not.
  if (!a || !b) return a.get() == b.get();
  // typeid looks at the objects' dynamic class; any state they hold is not compared.
  return a.get() == b.get() || typeid(*a) == typeid(*b);
}

Json ContextRecipe::Operations() const {
  Json ops = Json::array();
  for (const Step& step : steps_) ops.push_back(step.op);
  return ops;
}

int ContextRecipe::Creations() const {
  int count = 0;
  for (const Step& step : steps_) count += IsCreation(step.op) ? 1 : 0;
  return count;
}

// The same steps in another order make a different recipe.
bool ContextRecipe::SameAs(const ContextRecipe& other) const {
  if (steps_.size() != other.steps_.size()) return false;
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].op != other.steps_[i].op || !SameHandler(steps_[i].handler, other.steps_[i].handler)) return false;
  }
  return true;
}

}  // namespace cef_runtime
