#pragma once

#include <map>

#include "include/cef_base.h"
#include "include/internal/cef_types.h"

// A node of a frame's document, as it was at one moment (see
// CefRenderProcessHandler::OnFocusedNodeChanged).
class CefDOMNode : public virtual CefBase {
 public:
  typedef std::map<CefString, CefString> AttributeMap;
  typedef cef_dom_node_type_t Type;

  virtual Type GetType() = 0;
  virtual bool IsText() = 0;
  virtual bool IsElement() = 0;
  // An element the user can type into.
  virtual bool IsEditable() = 0;
  // An input, select, textarea or button element.
  virtual bool IsFormControlElement() = 0;
  // "text", "password", "select-one", "textarea", "submit", ...
  virtual CefString GetFormControlElementType() = 0;
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
  virtual CefString GetName() = 0;
  virtual CefString GetValue() = 0;
  virtual CefString GetAsMarkup() = 0;
  virtual CefString GetElementTagName() = 0;
  virtual bool HasElementAttributes() = 0;
  virtual bool HasElementAttribute(const CefString& attrName) = 0;
  virtual CefString GetElementAttribute(const CefString& attrName) = 0;
  virtual void GetElementAttributes(AttributeMap& attrMap) = 0;
  virtual CefString GetElementInnerText() = 0;
};
