/*
 * Compares what native code does with the steps of a recipe and records it as the next one. Create
 * and Write advance next_ while the steps agree; the first difference goes through Diverge, which
 * queues the undo of the remaining steps. After that Create queues its operations itself, while
 * Write returns false and leaves the write to its caller. Finish comes last, because it moves the
 * recording out.
 */
#include "runtime/v8/recipe_replay.h"

#include <map>

#include "include/wrapper/cef_helpers.h"
#include "runtime/v8/v8_context_impl.h"

namespace cef_runtime {

namespace {

// A recorded creation carries its handle, a new one has none yet; without it the two can be
// compared.
Json WithoutHandle(Json op) {
  op.erase("h");
  return op;
}

// Handles of a recorded write, renumbered as the recipe numbers them.
void Renumber(Json& encoded, const std::map<int, int>& numbers) {
  if (!encoded.is_object() || !encoded.contains("h")) return;
  auto it = numbers.find(encoded["h"].get<int>());
  // A handle that no recorded creation made, such as the window's 0, keeps its number.
  if (it != numbers.end()) encoded["h"] = it->second;
}

}  // namespace

// Without a recipe matching_ starts false, so Diverge does nothing and each operation is real.
RecipeReplay::RecipeReplay(std::shared_ptr<const ContextRecipe> recipe, CefV8ContextImpl& context)
    : recipe_(std::move(recipe)), context_(context), matching_(recipe_ != nullptr) {}

int RecipeReplay::Create(Json op, CefRefPtr<CefV8Handler> handler) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (matching_ && next_ < recipe_->Steps().size()) {
    const ContextRecipe::Step& step = recipe_->Steps()[next_];
    if (ContextRecipe::IsCreation(step.op) && WithoutHandle(step.op) == op && ContextRecipe::SameHandler(step.handler, handler)) {
      ++next_;
      // The page already holds the value under the recipe's handle, so nothing is queued.
      const int handle = step.op["h"].get<int>();
      made_.insert(handle);
      Record(step.op, handler);
      return handle;
    }
  }
  // Before the new operation is queued, so that the undo precedes it in the queue.
  Diverge();
  const int handle = context_.Handles().NewNativeHandle();
  op["h"] = handle;
  context_.Handles().QueueOperation(op);
  made_.insert(handle);
  Record(std::move(op), handler);
  return handle;
}

bool RecipeReplay::Write(const Json& op) {
  CEF_REQUIRE_RENDERER_THREAD();
  if (matching_ && next_ < recipe_->Steps().size() && recipe_->Steps()[next_].op == op) {
    ++next_;
    Record(op, nullptr);
    return true;
  }
  Diverge();
  Record(op, nullptr);
  return false;
}

void RecipeReplay::Break() {
  CEF_REQUIRE_RENDERER_THREAD();
  Diverge();
  recording_ = false;
}

void RecipeReplay::Diverge() {
  if (!matching_) return;
  matching_ = false;
  const auto& steps = recipe_->Steps();
  // Each step was matched, so there is nothing to undo.
  if (next_ >= steps.size()) return;
  Json released = Json::array();
  for (size_t i = next_; i < steps.size(); ++i) {
    if (ContextRecipe::IsCreation(steps[i].op)) released.push_back({steps[i].op["h"], 1});
  }
  // With five steps and next_ at 3, steps 3 and 4 are undone, and "r" lists the handles of the
  // creations among them.
  context_.Handles().QueueOperation({{"c", "undo"}, {"from", next_}, {"r", released}});
}

void RecipeReplay::Record(Json op, CefRefPtr<CefV8Handler> handler) {
  if (recording_) recorded_.push_back({std::move(op), handler});
}

ContextRecipe RecipeReplay::Finish() {
  CEF_REQUIRE_RENDERER_THREAD();
  // What the recipe made and native code did not goes from the page at
  // once; anything else that waits goes with the next message.
  if (matching_ && next_ < recipe_->Steps().size()) {
    Diverge();
    context_.FlushOperations();
  }
  std::map<int, int> numbers;
  for (ContextRecipe::Step& step : recorded_) {
    if (ContextRecipe::IsCreation(step.op)) {
      // Creations are numbered -1, -2 and so on in order, so runs that do the same record the same
      // numbers whatever handles they used. A write names only values made before it, whose
      // numbers are known by then.
      const int number = -static_cast<int>(numbers.size()) - 1;
      numbers[step.op["h"].get<int>()] = number;
      step.op["h"] = number;
    } else {
      Renumber(step.op["o"], numbers);
      Renumber(step.op["v"], numbers);
    }
  }
  return ContextRecipe(std::move(recorded_));
}

}  // namespace cef_runtime
