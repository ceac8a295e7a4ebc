#pragma once

#include <optional>

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class CefV8ContextImpl;

// A script value. Primitives are held here; objects, arrays and functions
// are handles into the page runtime of their context, whose operations
// run on TID_RENDERER. Once the context is gone every method is harmless
// (false, null, 0).
class CefV8ValueImpl : public CefV8Value {
 public:
  enum class Kind { kUndefined, kNull, kBool, kInt, kUInt, kDouble, kDate, kString, kObject, kArray, kFunction };

  explicit CefV8ValueImpl(Kind kind) : kind_(kind) {}
  static CefRefPtr<CefV8ValueImpl> OfBool(bool value);
  static CefRefPtr<CefV8ValueImpl> OfInt(int32 value);
  static CefRefPtr<CefV8ValueImpl> OfUInt(uint32 value);
  static CefRefPtr<CefV8ValueImpl> OfDouble(double value);
  // Seconds since the Unix epoch.
  static CefRefPtr<CefV8ValueImpl> OfDate(double seconds);
  static CefRefPtr<CefV8ValueImpl> OfString(const CefString& value);
  // A value of `context` under `handle`: `fromPage` when the page has just
  // sent it (else native code made it, or it is the window).
  CefV8ValueImpl(Kind kind, CefRefPtr<CefV8ContextImpl> context, int handle, bool fromPage,
                 const CefString& functionName);
  ~CefV8ValueImpl() override;

  Kind GetKind() const { return kind_; }
  // Null for primitives.
  CefV8ContextImpl* Context() const { return context_.get(); }
  int Handle() const { return handle_; }
  double Number() const { return double_; }
  bool Bool() const { return bool_; }
  int32 Int() const { return int_; }
  uint32 UInt() const { return uint_; }
  const CefString& String() const { return string_; }

  // CefV8Value methods:
  bool IsValid() override;
  bool IsUndefined() override { return kind_ == Kind::kUndefined; }
  bool IsNull() override { return kind_ == Kind::kNull; }
  bool IsBool() override { return kind_ == Kind::kBool; }
  bool IsInt() override { return kind_ == Kind::kInt; }
  bool IsUInt() override { return kind_ == Kind::kUInt; }
  bool IsDouble() override { return kind_ == Kind::kDouble; }
  bool IsDate() override { return kind_ == Kind::kDate; }
  bool IsString() override { return kind_ == Kind::kString; }
  bool IsObject() override { return context_ != nullptr; }
  bool IsArray() override { return kind_ == Kind::kArray; }
  bool IsFunction() override { return kind_ == Kind::kFunction; }
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override { return kind_ == Kind::kBool && bool_; }
  int32 GetIntValue() override;
  uint32 GetUIntValue() override;
  double GetDoubleValue() override;
  CefTime GetDateValue() override;
  CefString GetStringValue() override { return kind_ == Kind::kString ? string_ : CefString(); }
  bool IsUserCreated() override { return context_ && handle_ < 0; }
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override;
  bool WillRethrowExceptions() override { return rethrow_; }
  bool SetRethrowExceptions(bool rethrow) override;
  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key, AccessControl settings, PropertyAttribute attribute) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  bool SetUserData(CefRefPtr<CefBase> user_data) override;
  CefRefPtr<CefBase> GetUserData() override;
  int GetExternallyAllocatedMemory() override { return externalMemory_; }
  int AdjustExternallyAllocatedMemory(int change_in_bytes) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override { return kind_ == Kind::kFunction ? functionName_ : CefString(); }
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments) override;

 private:
  // An object of a live context, on TID_RENDERER.
  bool UsableObject();
  // This value in an operation.
  Json Self() const;
  // Runs `op` (on this object) in the page; the report, or nothing when
  // it threw (then the exception is this value's) or could not run.
  // `recorded`: a write that the recipe of OnContextCreated holds.
  std::optional<Json> Run(Json op, bool recorded = false);
  // A write that a recipe can hold, during OnContextCreated.
  bool RecordableWrite(const CefRefPtr<CefV8Value>& value);
  bool RunBool(Json op, bool recorded = false);
  void TakeException(const Json& report);

  const Kind kind_;
  bool bool_ = false;
  int32 int_ = 0;
  uint32 uint_ = 0;
  double double_ = 0;
  CefString string_;

  const CefRefPtr<CefV8ContextImpl> context_;
  const int handle_ = 0;
  const CefString functionName_;

  // TID_RENDERER.
  CefRefPtr<CefV8Exception> exception_;
  CefRefPtr<CefV8Value> thrown_;
  bool rethrow_ = false;
  int externalMemory_ = 0;

  IMPLEMENT_REFCOUNTING(CefV8ValueImpl);
};

}  // namespace cef_runtime
