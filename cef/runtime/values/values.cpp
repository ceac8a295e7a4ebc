/*
 * Implements process messages and the list of plain values that each one carries. The Create
 * functions give writable objects; ReadOnlyCopyOf duplicates a message together with its list, and
 * the duplicate refuses changes. The sender can therefore go on editing its own list without the
 * receiver seeing it. Whether a list is read-only is fixed when it is constructed, and a message
 * takes the answer from its list.
 */
#include <string>
#include <variant>
#include <vector>

#include "include/cef_process_message.h"
#include "include/cef_values.h"

namespace {

// The order matters: GetType uses the index of the alternative to look up kTypes, so a new type
// needs its entry at the same position there. monostate stands first so that a default element is
// null.
typedef std::variant<std::monostate, bool, int, double, CefString> Value;

// A list of plain values. Lists are handed between threads only as
// read-only copies, so no lock guards them.
class ListValue : public CefListValue {
 public:
  explicit ListValue(std::vector<Value> values = {}, bool readOnly = false)
      : values_(std::move(values)), readOnly_(readOnly) {}

  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return readOnly_; }
  // The copy can be written to even when this list cannot.
  CefRefPtr<CefListValue> Copy() override { return new ListValue(values_); }
  CefRefPtr<ListValue> ReadOnlyCopy() const { return new ListValue(values_, true); }
  bool SetSize(size_t size) override {
    if (readOnly_) return false;
    // Growing adds nulls at the end and shrinking drops values from there.
    values_.resize(size);
    return true;
  }
  size_t GetSize() override { return values_.size(); }
  bool Clear() override { return SetSize(0); }
  bool Remove(int index) override {
    if (readOnly_ || !Has(index)) return false;
    // The values behind it move down by one index.
    values_.erase(values_.begin() + index);
    return true;
  }
  CefValueType GetType(int index) override {
    static constexpr CefValueType kTypes[] = {VTYPE_NULL, VTYPE_BOOL, VTYPE_INT, VTYPE_DOUBLE, VTYPE_STRING};
    return Has(index) ? kTypes[values_[index].index()] : VTYPE_INVALID;
  }
  bool GetBool(int index) override { return Get<bool>(index, false); }
  int GetInt(int index) override { return Get<int>(index, 0); }
  double GetDouble(int index) override { return Get<double>(index, 0.0); }
  CefString GetString(int index) override { return Get<CefString>(index, CefString()); }
  bool SetNull(int index) override { return Set(index, std::monostate()); }
  bool SetBool(int index, bool value) override { return Set(index, value); }
  bool SetInt(int index, int value) override { return Set(index, value); }
  bool SetDouble(int index, double value) override { return Set(index, value); }
  bool SetString(int index, const CefString& value) override { return Set(index, value); }

 private:
  bool Has(int index) const { return index >= 0 && static_cast<size_t>(index) < values_.size(); }

  // There is no conversion between types: GetDouble on an element that holds the int 3 gives the
  // fallback 0.0, just as an index out of range does.
  template <class T>
  T Get(int index, T fallback) const {
    const T* value = Has(index) ? std::get_if<T>(&values_[index]) : nullptr;
    return value ? *value : fallback;
  }

  bool Set(int index, Value value) {
    if (readOnly_ || index < 0) return false;
    // Writing past the end grows the list. Setting index 3 of an empty list leaves four elements,
    // the first three null.
    if (static_cast<size_t>(index) >= values_.size()) values_.resize(index + 1);
    values_[index] = std::move(value);
    return true;
  }

  std::vector<Value> values_;
  // Const, so that a read-only list can never become writable while other threads read it.
  const bool readOnly_;

  IMPLEMENT_REFCOUNTING(ListValue);
};

class ProcessMessage : public CefProcessMessage {
 public:
  ProcessMessage(const CefString& name, CefRefPtr<ListValue> arguments) : name_(name), arguments_(arguments) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return arguments_->IsReadOnly(); }
  CefRefPtr<CefProcessMessage> Copy() override {
    // The cast holds because ListValue's Copy makes a ListValue. The temporary lives until the end
    // of the expression, by which time the new message has its own reference.
    return new ProcessMessage(name_, static_cast<ListValue*>(arguments_->Copy().get()));
  }
  CefString GetName() override { return name_; }
  // Hands out the list itself and not a copy, so what the caller sets there becomes part of the
  // message.
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments_.get(); }

  CefRefPtr<CefProcessMessage> ReadOnlyCopy() const { return new ProcessMessage(name_, arguments_->ReadOnlyCopy()); }

 private:
  const CefString name_;
  const CefRefPtr<ListValue> arguments_;

  IMPLEMENT_REFCOUNTING(ProcessMessage);
};

}  // namespace

CefRefPtr<CefListValue> CefListValue::Create() { return new ListValue(); }

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessage(name, new ListValue());
}

namespace cef_runtime {

// The copy that a receiver of a process message gets.
CefRefPtr<CefProcessMessage> ReadOnlyCopyOf(CefRefPtr<CefProcessMessage> message) {
  // The cast is unchecked: `message` must not be null and must be a ProcessMessage, as Create
  // makes them.
  return static_cast<ProcessMessage*>(message.get())->ReadOnlyCopy();
}

}  // namespace cef_runtime
