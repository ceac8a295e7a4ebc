#pragma once

#include "include/cef_base.h"
#include "include/internal/cef_types.h"

typedef cef_value_type_t CefValueType;

// A list of values indexed from 0. Holds null, bool, int, double and string
// values (this layer has no binary, dictionary or nested list values).
class CefListValue : public virtual CefBase {
 public:
  static CefRefPtr<CefListValue> Create();

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual CefRefPtr<CefListValue> Copy() = 0;
  // Grows with null values or cuts the list to `size`.
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  virtual bool Remove(int index) = 0;
  virtual CefValueType GetType(int index) = 0;
  // A value of another type, or an index past the end, reads as false, 0
  // or "".
  virtual bool GetBool(int index) = 0;
  virtual int GetInt(int index) = 0;
  virtual double GetDouble(int index) = 0;
  virtual CefString GetString(int index) = 0;
  // Setting past the end grows the list. False when read-only.
  virtual bool SetNull(int index) = 0;
  virtual bool SetBool(int index, bool value) = 0;
  virtual bool SetInt(int index, int value) = 0;
  virtual bool SetDouble(int index, double value) = 0;
  virtual bool SetString(int index, const CefString& value) = 0;
};
