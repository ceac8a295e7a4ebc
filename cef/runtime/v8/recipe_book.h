#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/threads/mutex.h"
#include "runtime/v8/context_recipe.h"
#include "runtime/v8/page_runtime.h"

namespace cef_runtime {

// The recipes of the process by version: the newest is what every new
// context applies before its own script (version 0: nothing, until the
// first OnContextCreated has run). Any thread; guarded by its own lock.
class RecipeBook {
 public:
  explicit RecipeBook(const RuntimeNames& names);

  // The page runtime script of the newest recipe, and its version.
  std::pair<int, std::string> CurrentScript();
  // A recipe that contexts may still have started with; null when it is
  // too old to be kept.
  std::shared_ptr<const ContextRecipe> Find(int version);
  // What one OnContextCreated recorded; true when it is a new version.
  bool Offer(ContextRecipe recipe);

 private:
  const RuntimeNames names_;
  Mutex lock_;  // guards the fields below
  int version_ = 0;
  std::string script_;
  std::map<int, std::shared_ptr<const ContextRecipe>> versions_;
};

}  // namespace cef_runtime
