#pragma once

#include "include/cef_base.h"

// What is being dragged. Windowless browsers of this layer never start or
// receive a drag, so no object of this kind is ever handed out.
class CefDragData : public virtual CefBase {
 public:
  virtual bool IsLink() = 0;
  virtual bool IsFragment() = 0;
  virtual bool IsFile() = 0;
  virtual CefString GetLinkURL() = 0;
};
