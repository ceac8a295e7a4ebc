#pragma once

#include "include/cef_dom.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// An element as the page agent saw it when it took the focus: read-only,
// readable on any thread. Its fields are the agent's report: tag, type,
// value, editable, form, attrs ([[name, value], ...]), markup, text.
class DomNodeSnapshot : public CefDOMNode {
 public:
  explicit DomNodeSnapshot(const Json& report);

  // CefDOMNode methods:
  Type GetType() override { return DOM_NODE_TYPE_ELEMENT; }
  bool IsText() override { return false; }
  bool IsElement() override { return true; }
  bool IsEditable() override { return editable_; }
  bool IsFormControlElement() override { return formControl_; }
  CefString GetFormControlElementType() override { return formControl_ ? type_ : CefString(); }
  bool IsSame(CefRefPtr<CefDOMNode> that) override { return that.get() == this; }
  CefString GetName() override { return tag_; }
  CefString GetValue() override { return value_; }
  CefString GetAsMarkup() override { return markup_; }
  CefString GetElementTagName() override { return tag_; }
  bool HasElementAttributes() override { return !attributes_.empty(); }
  bool HasElementAttribute(const CefString& attrName) override { return attributes_.count(attrName) != 0; }
  CefString GetElementAttribute(const CefString& attrName) override;
  void GetElementAttributes(AttributeMap& attrMap) override { attrMap = attributes_; }
  CefString GetElementInnerText() override { return text_; }

 private:
  CefString tag_;
  CefString type_;
  CefString value_;
  CefString markup_;
  CefString text_;
  bool editable_ = false;
  bool formControl_ = false;
  AttributeMap attributes_;

  IMPLEMENT_REFCOUNTING(DomNodeSnapshot);
};

}  // namespace cef_runtime
