/*
 * Translates script values between CefV8Value objects and the tagged JSON that the page runtime
 * uses. The "t" member names the type, plain data travels in "v", and objects, arrays and
 * functions travel as a handle in "h". DecodeValue and EncodeValue are the two directions, and
 * RemoteEncoding brings the engine's own report of a primitive into the same form. Doubles from
 * either source pass through NumberEncoding, so a number gets the same tag whichever way it came.
 */
#include "runtime/v8/value_codec.h"

#include <cmath>
#include <limits>

#include "runtime/common/log.h"
#include "runtime/v8/v8_context_impl.h"
#include "runtime/v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

typedef CefV8ValueImpl::Kind Kind;

// JSON has no literal for these numbers, so they travel as text. Text that matches none of the
// three names, "NaN" included, gives NaN.
double SpecialNumber(const std::string& name) {
  if (name == "-0") return -0.0;
  if (name == "Infinity") return std::numeric_limits<double>::infinity();
  if (name == "-Infinity") return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<double>::quiet_NaN();
}

Kind ObjectKind(const std::string& tag) {
  if (tag == "a") return Kind::kArray;
  if (tag == "f") return Kind::kFunction;
  return Kind::kObject;
}

const char* ObjectTag(Kind kind) {
  if (kind == Kind::kArray) return "a";
  if (kind == Kind::kFunction) return "f";
  return "o";
}

}  // namespace

Json NumberEncoding(double number) {
  // -0.0 compares equal to 0, so only the sign bit tells it apart; without this test it would go
  // out as the integer 0 and lose its sign.
  if (std::isnan(number) || std::isinf(number) || (number == 0 && std::signbit(number))) {
    return {{"t", "d"}, {"s", std::isnan(number) ? "NaN" : number == 0 ? "-0" : number > 0 ? "Infinity" : "-Infinity"}};
  }
  // The range is checked before the cast, which would be undefined outside it. 5.0 becomes "i" 5,
  // 3000000000 falls to "ui", and 2.5, -3000000000 and 4294967296 stay doubles.
  if (number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX) {
    return {{"t", "i"}, {"v", static_cast<int32_t>(number)}};
  }
  if (number == std::trunc(number) && number > INT32_MAX && number <= UINT32_MAX) {
    return {{"t", "ui"}, {"v", static_cast<uint32_t>(number)}};
  }
  return {{"t", "d"}, {"v", number}};
}

CefRefPtr<CefV8Value> DecodeValue(CefRefPtr<CefV8ContextImpl> context, const Json& encoded) {
  // Anything that is not an object, or has no "t", counts as undefined.
  const std::string tag = encoded.is_object() ? encoded.value("t", std::string("u")) : std::string("u");
  if (tag == "n") return new CefV8ValueImpl(Kind::kNull);
  if (tag == "b") return CefV8ValueImpl::OfBool(encoded.value("v", false));
  if (tag == "i") return CefV8ValueImpl::OfInt(encoded.value("v", 0));
  if (tag == "ui") return CefV8ValueImpl::OfUInt(encoded.value("v", 0u));
  if (tag == "d") {
    return CefV8ValueImpl::OfDouble(encoded.contains("s") ? SpecialNumber(encoded.value("s", std::string()))
                                                          : encoded.value("v", 0.0));
  }
  if (tag == "s") return CefV8ValueImpl::OfString(encoded.value("v", std::string()));
  if (tag == "D") {
    const Json& ms = encoded.value("v", Json());
    // Dates travel in milliseconds and are kept in seconds, so 1500 becomes 1.5. A "v" that is
    // absent or no number gives 0.
    return CefV8ValueImpl::OfDate(ms.is_number() ? ms.get<double>() / 1000.0 : 0.0);
  }
  // Without a context or a handle there is nothing to refer to, and the value falls through to
  // undefined.
  if ((tag == "o" || tag == "a" || tag == "f") && context && encoded.contains("h")) {
    return new CefV8ValueImpl(ObjectKind(tag), context, encoded["h"].get<int>(), true,
                              encoded.value("n", std::string()));
  }
  return new CefV8ValueImpl(Kind::kUndefined);
}

Json EncodeValue(CefV8ContextImpl& context, const CefRefPtr<CefV8Value>& value) {
  CefV8ValueImpl* impl = value ? dynamic_cast<CefV8ValueImpl*>(value.get()) : nullptr;
  if (!impl) return {{"t", "u"}};
  switch (impl->GetKind()) {
    case Kind::kUndefined: return {{"t", "u"}};
    case Kind::kNull: return {{"t", "n"}};
    case Kind::kBool: return {{"t", "b"}, {"v", impl->Bool()}};
    case Kind::kInt: return {{"t", "i"}, {"v", impl->Int()}};
    // An unsigned value that fits int32 goes out as "i": 7 is sent as "i", 3000000000 as "ui".
    case Kind::kUInt: return NumberEncoding(impl->UInt());
    case Kind::kDouble: return NumberEncoding(impl->Number());
    case Kind::kDate: return {{"t", "D"}, {"v", impl->Number() * 1000.0}};
    case Kind::kString: return {{"t", "s"}, {"v", impl->String().ToString()}};
    default: break;
  }
  // Only objects, arrays and functions get here, since the switch has returned for the plain
  // kinds.
  if (impl->Context() != &context) {
    CEF_LOG(kWarning) << "a value of another script context was passed; it arrives as undefined";
    return {{"t", "u"}};
  }
  return {{"t", ObjectTag(impl->GetKind())}, {"h", impl->Handle()}};
}

// A null element still takes its place as undefined, so the values after it keep their positions.
Json EncodeList(CefV8ContextImpl& context, const CefV8ValueList& values) {
  Json list = Json::array();
  for (const auto& value : values) list.push_back(EncodeValue(context, value));
  return list;
}

Json RemoteEncoding(const Json& remote) {
  const std::string type = remote.value("type", std::string());
  if (type == "undefined") return {{"t", "u"}};
  if (type == "boolean") return {{"t", "b"}, {"v", remote.value("value", false)}};
  if (type == "string") return {{"t", "s"}, {"v", remote.value("value", std::string())}};
  if (type == "number") {
    // The engine puts NaN, the infinities and -0 in this member in place of "value".
    if (remote.contains("unserializableValue")) {
      return NumberEncoding(SpecialNumber(remote.value("unserializableValue", std::string())));
    }
    return NumberEncoding(remote.value("value", 0.0));
  }
  // The engine reports null as an object with a subtype, so this test must come before the one for
  // real objects.
  if (type == "object" && remote.value("subtype", std::string()) == "null") return {{"t", "n"}};
  if (type == "object" || type == "function") return nullptr;
  return {{"t", "u"}};
}

}  // namespace cef_runtime
