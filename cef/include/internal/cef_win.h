/*
 * Holds the settings a browser's window is made from, and the instance handle a process starts
 * with. CefWindowInfoTraits tells CefStructBase how to clear and copy the C struct, with
 * window_name as the string that needs care. Each SetAs method writes just the fields of its kind
 * of window and leaves the others as they were.
 */
#pragma once

#include "include/internal/cef_types_wrappers.h"

struct CefWindowInfoTraits {
  typedef cef_window_info_t struct_type;
  static void init(struct_type*) {}
  static void clear(struct_type* s) { cef_string_clear(&s->window_name); }
  static void set(const struct_type* src, struct_type* target, bool) {
    // The target's own string is put aside before the plain struct copy, which would otherwise
    // overwrite it with the source's pointer and leave two structs owning one buffer.
    cef_string_t name = target->window_name;
    *target = *src;
    target->window_name = name;
    CefCopyStructString(src->window_name, &target->window_name);
  }
};

// Where and how a browser shows: a child window, a popup window, or, with
// SetAsWindowless, no window at all (painted through the render handler).
class CefWindowInfo : public CefStructBase<CefWindowInfoTraits> {
 public:
  CefWindowInfo() = default;
  CefWindowInfo(const cef_window_info_t& r) : CefStructBase<CefWindowInfoTraits>(r) {}

  void SetAsChild(CefWindowHandle parent, RECT windowRect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = windowRect.left;
    y = windowRect.top;
    // A RECT holds edges, not sizes: left 10 and right 810 give a width of 800.
    width = windowRect.right - windowRect.left;
    height = windowRect.bottom - windowRect.top;
  }
  void SetAsPopup(CefWindowHandle parent, const CefString& windowName) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    x = y = width = height = CW_USEDEFAULT;
    cef_string_set(windowName.c_str(), windowName.length(), &window_name, 1);
  }
  void SetAsWindowless(CefWindowHandle parent, bool transparent) {
    windowless_rendering_enabled = 1;
    parent_window = parent;
    transparent_painting_enabled = transparent ? 1 : 0;
  }
};

class CefMainArgs : public cef_main_args_t {
 public:
  CefMainArgs() : cef_main_args_t{} {}
  explicit CefMainArgs(HINSTANCE hInstance) : cef_main_args_t{hInstance} {}
};
