#pragma once

#include <memory>
#include <set>
#include <vector>

#include "runtime/v8/context_recipe.h"

namespace cef_runtime {

class CefV8ContextImpl;

// One run of OnContextCreated for a context that began with `recipe`
// (null: with nothing). As long as native code does what the recipe did,
// step by step, its values are the ones the recipe made and its writes are
// done already; at the first difference the rest of the recipe is undone
// in the page and native code goes on for real. Everything it does that a
// recipe can hold is recorded, up to the first thing a recipe cannot hold
// (a read, a call, a value of the page): the recipe of the contexts that
// follow. TID_RENDERER.
class RecipeReplay {
 public:
  RecipeReplay(std::shared_ptr<const ContextRecipe> recipe, CefV8ContextImpl& context);

  // A value made by native code: `op` as the runtime takes it, without its
  // handle. Returns the value's handle.
  int Create(Json op, CefRefPtr<CefV8Handler> handler);
  // Whether `handle` can appear in a recipe: the window or a value made
  // during this run.
  bool Holds(int handle) const { return handle == 0 || made_.count(handle) != 0; }
  // A write that a recipe can hold; true when the recipe did it already.
  bool Write(const Json& op);
  // Native code does something a recipe cannot hold.
  void Break();
  // Undoes what the recipe did and native code did not; the recording.
  ContextRecipe Finish();

 private:
  void Diverge();
  void Record(Json op, CefRefPtr<CefV8Handler> handler);

  const std::shared_ptr<const ContextRecipe> recipe_;
  CefV8ContextImpl& context_;
  bool matching_;
  size_t next_ = 0;
  bool recording_ = true;
  std::set<int> made_;
  std::vector<ContextRecipe::Step> recorded_;
};

}  // namespace cef_runtime
