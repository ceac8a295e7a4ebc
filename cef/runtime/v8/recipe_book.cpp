#include "runtime/v8/recipe_book.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

namespace {

// Contexts take their recipe's version when they are made and ask for it
// a moment later; older versions than this many are dropped.
constexpr size_t kVersionsKept = 16;

}  // namespace

RecipeBook::RecipeBook(const RuntimeNames& names) : names_(names) {
  versions_[0] = std::make_shared<const ContextRecipe>();
  script_ = PageRuntimeScript(names_, Json::array(), 0);
}

std::pair<int, std::string> RecipeBook::CurrentScript() {
  std::lock_guard<Mutex> hold(lock_);
  return {version_, script_};
}

std::shared_ptr<const ContextRecipe> RecipeBook::Find(int version) {
  std::lock_guard<Mutex> hold(lock_);
  auto it = versions_.find(version);
  return it == versions_.end() ? nullptr : it->second;
}

bool RecipeBook::Offer(ContextRecipe recipe) {
  std::lock_guard<Mutex> hold(lock_);
  if (versions_[version_]->SameAs(recipe)) return false;
  ++version_;
  script_ = PageRuntimeScript(names_, recipe.Operations(), version_);
  versions_[version_] = std::make_shared<const ContextRecipe>(std::move(recipe));
  while (versions_.size() > kVersionsKept) versions_.erase(versions_.begin());
  return true;
}

}  // namespace cef_runtime
