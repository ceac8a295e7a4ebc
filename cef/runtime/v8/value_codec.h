#pragma once

#include "include/cef_v8.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class CefV8ContextImpl;

// Values as the page runtime sends them (see page_runtime.cpp). A value
// the page sent under a handle becomes a CefV8Value of `context`.
CefRefPtr<CefV8Value> DecodeValue(CefRefPtr<CefV8ContextImpl> context, const Json& encoded);
// `value` for the page runtime of `context`: undefined for null and for
// an object of another context (handles are the context's own).
Json EncodeValue(CefV8ContextImpl& context, const CefRefPtr<CefV8Value>& value);
Json EncodeList(CefV8ContextImpl& context, const CefV8ValueList& values);
// The encoding of a number: int32, uint32 above int32, or double.
Json NumberEncoding(double number);
// The encoding of a primitive the engine reports as a RemoteObject;
// null for an object.
Json RemoteEncoding(const Json& remoteObject);

}  // namespace cef_runtime
