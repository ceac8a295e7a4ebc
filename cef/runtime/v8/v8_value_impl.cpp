/*
 * Implements script values: primitives answer from their own fields, while objects, arrays and
 * functions turn each property access or call into a JSON operation for the page. Such operations
 * go through Run, which adds this value as the target, has the context perform it and splits the
 * report into a result or an exception kept on this value. During OnContextCreated, writes the
 * recipe can hold are offered to the replay first, and other operations end the recipe. Each
 * object value is counted under its handle from constructor to destructor.
 */
#include "runtime/v8/v8_value_impl.h"

#include "runtime/common/log.h"
#include "runtime/v8/context_stack.h"
#include "runtime/v8/page_call.h"
#include "runtime/v8/recipe_replay.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_exception_impl.h"
#include "runtime/v8/value_codec.h"

namespace cef_runtime {

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfBool(bool value) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kBool);
  made->bool_ = value;
  return made;
}

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfInt(int32 value) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kInt);
  made->int_ = value;
  // Both views are filled, so either integer getter works on either kind: -1 reads as 4294967295
  // unsigned.
  made->uint_ = static_cast<uint32>(value);
  return made;
}

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfUInt(uint32 value) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kUInt);
  made->uint_ = value;
  made->int_ = static_cast<int32>(value);
  return made;
}

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfDouble(double value) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kDouble);
  made->double_ = value;
  return made;
}

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfDate(double seconds) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kDate);
  made->double_ = seconds;
  return made;
}

CefRefPtr<CefV8ValueImpl> CefV8ValueImpl::OfString(const CefString& value) {
  CefRefPtr<CefV8ValueImpl> made = new CefV8ValueImpl(Kind::kString);
  made->string_ = value;
  return made;
}

CefV8ValueImpl::CefV8ValueImpl(Kind kind, CefRefPtr<CefV8ContextImpl> context, int handle, bool fromPage,
                               const CefString& functionName)
    : kind_(kind), context_(context), handle_(handle), functionName_(functionName) {
  // Pairs with DropValue in the destructor. Several values may share one handle, and each is
  // counted for itself.
  context_->Handles().AddValue(handle_, fromPage);
}

CefV8ValueImpl::~CefV8ValueImpl() {
  // The strong reference to the context guarantees that its handle table still exists here, even
  // after Invalidate.
  if (context_) context_->Handles().DropValue(handle_);
}

bool CefV8ValueImpl::IsValid() {
  if (!CefCurrentlyOn(TID_RENDERER)) return false;
  return !context_ || context_->IsValid();
}

bool CefV8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  CefV8ValueImpl* other = that ? dynamic_cast<CefV8ValueImpl*>(that.get()) : nullptr;
  if (!other || !other->IsValid() || !IsValid()) return false;
  // Two values are the same object when context and handle agree, even if they are separate native
  // instances. An object never equals a primitive, as only one of them has a context.
  if (context_ || other->context_) return context_ == other->context_ && handle_ == other->handle_;
  // Kinds are not converted, so an int 1, a uint 1 and a double 1.0 all differ from one another.
  if (kind_ != other->kind_) return false;
  switch (kind_) {
    case Kind::kUndefined:
    case Kind::kNull: return true;
    case Kind::kBool: return bool_ == other->bool_;
    case Kind::kInt: return int_ == other->int_;
    case Kind::kUInt: return uint_ == other->uint_;
    case Kind::kDouble:
    case Kind::kDate: return double_ == other->double_;
    case Kind::kString: return string_ == other->string_;
    default: return false;
  }
}

int32 CefV8ValueImpl::GetIntValue() { return kind_ == Kind::kInt || kind_ == Kind::kUInt ? int_ : 0; }

uint32 CefV8ValueImpl::GetUIntValue() { return kind_ == Kind::kInt || kind_ == Kind::kUInt ? uint_ : 0; }

double CefV8ValueImpl::GetDoubleValue() {
  if (kind_ == Kind::kDouble) return double_;
  if (kind_ == Kind::kInt) return int_;
  if (kind_ == Kind::kUInt) return uint_;
  return 0;
}

CefTime CefV8ValueImpl::GetDateValue() { return kind_ == Kind::kDate ? CefTime(double_) : CefTime(); }

bool CefV8ValueImpl::ClearException() {
  // The thrown value goes with its exception, so a later rethrow cannot pick up an old one.
  exception_ = nullptr;
  thrown_ = nullptr;
  return true;
}

bool CefV8ValueImpl::SetRethrowExceptions(bool rethrow) {
  rethrow_ = rethrow;
  return true;
}

bool CefV8ValueImpl::UsableObject() {
  // A primitive is turned away before the thread check, hence without a log line.
  if (!context_) return false;
  if (!CefCurrentlyOn(TID_RENDERER)) {
    CEF_LOG(kError) << "a script value was used off TID_RENDERER";
    return false;
  }
  return context_->IsValid();
}

// Dereferences the context, so callers must have passed UsableObject first.
Json CefV8ValueImpl::Self() const { return EncodeValue(*context_, const_cast<CefV8ValueImpl*>(this)); }

void CefV8ValueImpl::TakeException(const Json& report) {
  exception_ = CefV8ExceptionImpl::FromRuntime(report);
  // Kept while the exception is, for a rethrow.
  thrown_ = DecodeValue(context_, report.value("v", Json::object()));
}

// Returns nothing both when the operation could not run and when it threw; only the second sets
// the exception. A later success does not clear it, so it stays until ClearException or the next
// throw.
std::optional<Json> CefV8ValueImpl::Run(Json op, bool recorded) {
  if (!UsableObject()) return std::nullopt;
  // Anything else than a write the recipe holds, during OnContextCreated,
  // ends what a recipe can hold.
  RecipeReplay* replay = context_->Replay();
  if (replay && !recorded) replay->Break();
  // Set only after UsableObject, because Self needs a context. SetValue has put the same target in
  // already, and this writes it again unchanged.
  op["o"] = Self();
  std::optional<Json> report = context_->Perform(std::move(op));
  if (!report) return std::nullopt;
  if (report->contains("x")) {
    TakeException((*report)["x"]);
    return std::nullopt;
  }
  return report;
}

bool CefV8ValueImpl::RunBool(Json op, bool recorded) {
  std::optional<Json> report = Run(std::move(op), recorded);
  // False covers three cases: the operation could not run, it threw, or the page answered false.
  return report && report->value("v", false);
}

bool CefV8ValueImpl::HasValue(const CefString& key) { return RunBool({{"c", "has"}, {"k", key.ToString()}}); }

bool CefV8ValueImpl::HasValue(int index) {
  // A negative index is refused before the page is asked, so it neither costs a round trip nor
  // ends a recipe.
  return index >= 0 && RunBool({{"c", "has"}, {"i", index}});
}

bool CefV8ValueImpl::DeleteValue(const CefString& key) { return RunBool({{"c", "del"}, {"k", key.ToString()}}); }

bool CefV8ValueImpl::DeleteValue(int index) { return index >= 0 && RunBool({{"c", "del"}, {"i", index}}); }

CefRefPtr<CefV8Value> CefV8ValueImpl::GetValue(const CefString& key) {
  std::optional<Json> report = Run({{"c", "get"}, {"k", key.ToString()}});
  // Null here means the read failed or threw, in which case the exception may be on this value.
  return report ? DecodeValue(context_, (*report)["v"]) : nullptr;
}

CefRefPtr<CefV8Value> CefV8ValueImpl::GetValue(int index) {
  if (index < 0) return nullptr;
  std::optional<Json> report = Run({{"c", "get"}, {"i", index}});
  return report ? DecodeValue(context_, (*report)["v"]) : nullptr;
}

// Needs a non-null context, which both callers have checked. The recipe must hold the target, and
// the value must be null, a primitive, or an object of the same context that the recipe holds too;
// an object received from elsewhere makes the write unrecordable.
bool CefV8ValueImpl::RecordableWrite(const CefRefPtr<CefV8Value>& value) {
  RecipeReplay* replay = context_->Replay();
  if (!replay || !replay->Holds(handle_)) return false;
  CefV8ValueImpl* impl = value ? dynamic_cast<CefV8ValueImpl*>(value.get()) : nullptr;
  return !impl || !impl->context_ || (impl->context_ == context_ && replay->Holds(impl->handle_));
}

bool CefV8ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) {
  if (!UsableObject()) return false;
  // The target is included here because the replay takes the operation directly, without passing
  // through Run.
  const Json op = {{"c", "def"}, {"o", Self()}, {"k", key.ToString()}, {"v", EncodeValue(*context_, value)},
                   {"a", static_cast<int>(attribute)}};
  if (!RecordableWrite(value)) return RunBool(op);
  // If the replay accepts the write, nothing more is sent. Otherwise it is performed now, with the
  // flag that keeps Run from breaking the recipe.
  return context_->Replay()->Write(op) || RunBool(op, true);
}

bool CefV8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (index < 0 || !UsableObject()) return false;
  const Json op = {{"c", "put"}, {"o", Self()}, {"i", index}, {"v", EncodeValue(*context_, value)}};
  if (!RecordableWrite(value)) return RunBool(op);
  return context_->Replay()->Write(op) || RunBool(op, true);
}

bool CefV8ValueImpl::SetValue(const CefString& key, AccessControl, PropertyAttribute attribute) {
  // Works only on an object created with an accessor, since the bound accessor is looked up by
  // handle. The access control argument is not used.
  if (!UsableObject() || !context_->AccessorOf(handle_)) return false;
  return RunBool({{"c", "acc"}, {"k", key.ToString()}, {"a", static_cast<int>(attribute)}});
}

bool CefV8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  std::optional<Json> report = Run({{"c", "keys"}});
  if (!report) return false;
  // Names are appended to what the caller's vector already holds, entries that are not strings are
  // skipped, and a failed run leaves the vector untouched.
  for (const Json& key : report->value("k", Json::array())) {
    if (key.is_string()) keys.push_back(key.get<std::string>());
  }
  return true;
}

bool CefV8ValueImpl::SetUserData(CefRefPtr<CefBase> user_data) {
  if (!IsUserCreated() || !UsableObject()) return false;
  // Stored under the handle rather than in this instance, so another value with the same handle
  // reads the same data.
  context_->Handles().SetUserData(handle_, user_data);
  return true;
}

CefRefPtr<CefBase> CefV8ValueImpl::GetUserData() {
  if (!IsUserCreated() || !UsableObject()) return nullptr;
  return context_->Handles().UserData(handle_);
}

int CefV8ValueImpl::AdjustExternallyAllocatedMemory(int change_in_bytes) {
  // The total lives in this instance alone and the page is not told. For values native code did
  // not create the change is ignored.
  if (IsUserCreated()) externalMemory_ += change_in_bytes;
  return externalMemory_;
}

int CefV8ValueImpl::GetArrayLength() {
  if (kind_ != Kind::kArray) return 0;
  std::optional<Json> report = Run({{"c", "len"}});
  // The length sits one level deeper than other results: {"v": {"v": 3}} gives 3, and a missing
  // level gives 0.
  return report ? report->value("v", Json::object()).value("v", 0) : 0;
}

CefRefPtr<CefV8Handler> CefV8ValueImpl::GetFunctionHandler() {
  if (kind_ != Kind::kFunction || !UsableObject()) return nullptr;
  const CefV8ContextImpl::Function* function = context_->FunctionOf(handle_);
  // A function that came from script has no binding, so it gives null.
  return function ? function->handler : nullptr;
}

CefRefPtr<CefV8Value> CefV8ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) {
  CefRefPtr<CefV8ContextImpl> current = CefCurrentlyOn(TID_RENDERER) ? ContextStack::Current() : nullptr;
  if (!current) {
    CEF_LOG(kError) << "ExecuteFunction outside of a script context";
    return nullptr;
  }
  return ExecuteFunctionWithContext(current.get(), object, arguments);
}

CefRefPtr<CefV8Value> CefV8ValueImpl::ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                                 CefRefPtr<CefV8Value> object,
                                                                 const CefV8ValueList& arguments) {
  CefV8ContextImpl* entered = context ? dynamic_cast<CefV8ContextImpl*>(context.get()) : nullptr;
  // Two contexts must be alive: the one to enter and the function's own, which may differ.
  if (kind_ != Kind::kFunction || !entered || !entered->IsValid() || !UsableObject()) return nullptr;
  ContextStack::Scope scope(entered, nullptr);
  // Arguments are encoded for the function's context, not the entered one, because the operation
  // runs there and a handle means something only in its own context.
  Json op = {{"c", "call"}, {"a", EncodeList(*context_, arguments)}};
  // Without a receiver the function is called on the window, as script
  // would.
  if (object) op["t"] = EncodeValue(*context_, object);
  // Run leaves an older exception in place when it cannot run. Clearing first ensures that one
  // seen below was thrown by this call, and not by an earlier one.
  ClearException();
  std::optional<Json> report = Run(std::move(op));
  if (report) return DecodeValue(context_, (*report)["v"]);
  PageCall* call = rethrow_ && exception_ ? ContextStack::InnermostCall() : nullptr;
  // The thrown value is encoded for this function's context, so it can be passed on only to a
  // waiting call of that same context.
  if (call && call->context == context_.get()) {
    // Thrown on to the script that waits for the handler, once it is
    // answered.
    call->rethrown = EncodeValue(*context_, thrown_);
    // Holding the value as well keeps its handle counted until the call is done with it.
    call->rethrownValue = thrown_;
  }
  return nullptr;
}

}  // namespace cef_runtime
