#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_task.h"
#include "include/internal/cef_types_wrappers.h"

class CefV8Exception;
class CefV8Handler;
class CefV8StackFrame;
class CefV8Value;

// The script context of one frame's document. Every method runs on
// TID_RENDERER only; on any other thread it fails (null, false).
class CefV8Context : public virtual CefBase {
 public:
  // The context whose function is running (inside a CefV8Handler or an
  // entered context), else null.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  // The context that was entered first on this thread, else null.
  static CefRefPtr<CefV8Context> GetEnteredContext();
  // True while a context is current.
  static bool InContext();

  // The thread the context is used on: TID_RENDERER.
  virtual CefRefPtr<CefTaskRunner> GetTaskRunner() = 0;
  // False once the context has been released (its document went, its
  // frame was removed, its browser closed).
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  // The frame's window object.
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Makes this the current context until the matching Exit.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
  // Runs `code` with the window as its global; true when it completed.
  // On an exception `retval` is null and `exception` describes it.
  virtual bool Eval(const CefString& code, CefRefPtr<CefV8Value>& retval, CefRefPtr<CefV8Exception>& exception) = 0;
};

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// The native side of a function made with CefV8Value::CreateFunction.
class CefV8Handler : public virtual CefBase {
 public:
  // On TID_RENDERER, while the calling script waits. `name` is the
  // function's name, `object` its receiver (`this`). True when handled:
  // `retval` is returned to the script (undefined when left null), or a
  // non-empty `exception` is thrown there as an Error with that message.
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

// Native getters and setters of the properties of an object made with
// CefV8Value::CreateObject(accessor) and set with
// SetValue(key, AccessControl, attribute). TID_RENDERER.
class CefV8Accessor : public virtual CefBase {
 public:
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object, CefRefPtr<CefV8Value>& retval,
                   CefString& exception) = 0;
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object, const CefRefPtr<CefV8Value> value,
                   CefString& exception) = 0;
};

// An exception that script threw.
class CefV8Exception : public virtual CefBase {
 public:
  // "Uncaught " followed by the thrown value as a string.
  virtual CefString GetMessage() = 0;
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  // From 1; 0 when not known.
  virtual int GetLineNumber() = 0;
  virtual int GetStartPosition() = 0;
  virtual int GetEndPosition() = 0;
  virtual int GetStartColumn() = 0;
  virtual int GetEndColumn() = 0;
};

// The script's call stack at one moment, innermost frame first.
class CefV8StackTrace : public virtual CefBase {
 public:
  // The stack of the script that is waiting in a CefV8Handler on this
  // thread, at most `frame_limit` frames; empty outside of one.
  static CefRefPtr<CefV8StackTrace> GetCurrent(int frame_limit);

  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
  virtual CefRefPtr<CefV8StackFrame> GetFrame(int index) = 0;
};

class CefV8StackFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual CefString GetScriptName() = 0;
  virtual CefString GetScriptNameOrSourceURL() = 0;
  virtual CefString GetFunctionName() = 0;
  // From 1.
  virtual int GetLineNumber() = 0;
  virtual int GetColumn() = 0;
  virtual bool IsEval() = 0;
  virtual bool IsConstructor() = 0;
};

// A script value. Primitive values are held natively and can be read
// anywhere; objects, arrays and functions are references to values of one
// context, used on TID_RENDERER while that context lives (IsValid).
class CefV8Value : public virtual CefBase {
 public:
  typedef cef_v8_accesscontrol_t AccessControl;
  typedef cef_v8_propertyattribute_t PropertyAttribute;

  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32 value);
  static CefRefPtr<CefV8Value> CreateUInt(uint32 value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateDate(const CefTime& date);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // The next four make a value of the current context (null outside one).
  // `accessor` (may be null) serves the properties set with an
  // AccessControl.
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  // A number in the range of int32.
  virtual bool IsInt() = 0;
  // A whole number above the range of int32 and within that of uint32.
  virtual bool IsUInt() = 0;
  // Any other number.
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  // Arrays and functions are objects too.
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  // The same value: equal primitives, or the same object.
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;

  // Each reads its own type; int and uint read each other and double
  // reads both; every other type reads as false, 0 or "".
  virtual bool GetBoolValue() = 0;
  virtual int32 GetIntValue() = 0;
  virtual uint32 GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefTime GetDateValue() = 0;
  virtual CefString GetStringValue() = 0;

  // Made with one of the Create methods rather than by script.
  virtual bool IsUserCreated() = 0;
  // The exception of the last call on this value that threw one.
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;
  // When set, an exception thrown by a call of this function reaches the
  // script that waits in the CefV8Handler, which then sees it thrown.
  virtual bool WillRethrowExceptions() = 0;
  virtual bool SetRethrowExceptions(bool rethrow) = 0;

  // Properties of objects, by key or index; false or null for other
  // values and when script threw.
  virtual bool HasValue(const CefString& key) = 0;
  virtual bool HasValue(int index) = 0;
  virtual bool DeleteValue(const CefString& key) = 0;
  virtual bool DeleteValue(int index) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  // Defines an own property with `attribute` (no setter runs).
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, PropertyAttribute attribute) = 0;
  // Assigns, as script does (a setter may run).
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // A property served by the object's CefV8Accessor.
  virtual bool SetValue(const CefString& key, AccessControl settings, PropertyAttribute attribute) = 0;
  // The object's own enumerable string keys, indices as strings.
  virtual bool GetKeys(std::vector<CefString>& keys) = 0;
  // Native data kept with the object for as long as a CefV8Value refers
  // to it.
  virtual bool SetUserData(CefRefPtr<CefBase> user_data) = 0;
  virtual CefRefPtr<CefBase> GetUserData() = 0;
  virtual int GetExternallyAllocatedMemory() = 0;
  virtual int AdjustExternallyAllocatedMemory(int change_in_bytes) = 0;

  virtual int GetArrayLength() = 0;

  virtual CefString GetFunctionName() = 0;
  // The handler of a function made with CreateFunction, else null.
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  // Calls the function in the current context with `object` as `this`
  // (the global when null). Null when the call threw (see HasException)
  // or cannot be made.
  virtual CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) = 0;
  // The same in `context`, entered for the call.
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context,
                                                           CefRefPtr<CefV8Value> object,
                                                           const CefV8ValueList& arguments) = 0;
};
