/*
 * Gives the C structures value semantics and small helpers. CefStructBase supplies construction,
 * copying, reset and destruction once, and leaves what differs between structures to the init, set
 * and clear functions of its Traits. The geometry classes hold no resources and simply add
 * constructors and comparisons to their structures. CefTime does the same for calendar fields and
 * passes its conversions to the cef_time functions.
 */
#pragma once

#include <cstring>
#include <vector>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

// Wraps a framework structure: zeroed (with its size field set) on
// construction, and the owner of the strings inside it, which copies and
// assignment duplicate and destruction frees. `Traits` says how.
template <class Traits>
class CefStructBase : public Traits::struct_type {
 public:
  typedef typename Traits::struct_type struct_type;

  CefStructBase() { Init(); }
  // Runs the default constructor first, so that set finds zeroed string fields in the target and
  // not stray pointers.
  CefStructBase(const CefStructBase& other) : CefStructBase() { Traits::set(&other, this, true); }
  CefStructBase(const struct_type& other) : CefStructBase() { Traits::set(&other, this, true); }
  ~CefStructBase() { Traits::clear(this); }

  // The cast picks the overload below; without it this operator would call itself without end.
  CefStructBase& operator=(const CefStructBase& other) { return *this = static_cast<const struct_type&>(other); }
  CefStructBase& operator=(const struct_type& other) {
    // Self-assignment is skipped because set would otherwise read strings from the same fields it
    // is replacing.
    if (&other != this) Traits::set(&other, this, true);
    return *this;
  }

  // Frees the strings and zeroes every field again.
  void Reset() {
    // Must come before Init, whose memset would wipe the string pointers before they could be
    // freed.
    Traits::clear(this);
    Init();
  }

 private:
  void Init() {
    // Zeroing goes first because init may set a field, such as size, that a later memset would
    // erase.
    memset(static_cast<struct_type*>(this), 0, sizeof(struct_type));
    Traits::init(this);
  }
};

// Traits of a structure without strings.
template <class T>
struct CefPlainStructTraits {
  typedef T struct_type;
  static void init(struct_type*) {}
  static void clear(struct_type*) {}
  // The copy flag has no effect here as there are no strings to duplicate; a pointer field, such
  // as the cursor's buffer, is copied as an address.
  static void set(const struct_type* src, struct_type* target, bool) { *target = *src; }
};

// Traits of a structure whose first field is its size.
template <class T>
struct CefSizedStructTraits : CefPlainStructTraits<T> {
  // Hides the empty init of the base, while clear and set are inherited; set therefore copies the
  // size field along with the rest.
  static void init(T* s) { s->size = sizeof(T); }
};

class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{} {}
  CefRect(const cef_rect_t& r) : cef_rect_t(r) {}
  CefRect(int x, int y, int width, int height) : cef_rect_t{x, y, width, height} {}

  // Negative sizes count as empty too. Equality still compares all four fields, so two empty
  // rectangles at different positions are not equal.
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int x_val, int y_val, int width_val, int height_val) { *this = CefRect(x_val, y_val, width_val, height_val); }
  bool operator==(const CefRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  bool operator!=(const CefRect& o) const { return !(*this == o); }
};

class CefPoint : public cef_point_t {
 public:
  CefPoint() : cef_point_t{} {}
  CefPoint(int x, int y) : cef_point_t{x, y} {}
  void Set(int x_val, int y_val) { *this = CefPoint(x_val, y_val); }
  bool operator==(const CefPoint& o) const { return x == o.x && y == o.y; }
};

class CefSize : public cef_size_t {
 public:
  CefSize() : cef_size_t{} {}
  CefSize(int width, int height) : cef_size_t{width, height} {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int width_val, int height_val) { *this = CefSize(width_val, height_val); }
  bool operator==(const CefSize& o) const { return width == o.width && height == o.height; }
};

// A default range is 0 to 0, which is a real position. It differs from InvalidRange, whose ends
// are both 4294967295, so a test for none has to compare with that.
class CefRange : public cef_range_t {
 public:
  CefRange() : cef_range_t{} {}
  CefRange(const cef_range_t& r) : cef_range_t(r) {}
  CefRange(uint32_t from_val, uint32_t to_val) : cef_range_t{from_val, to_val} {}

  // The range that stands for none: "no replacement", "no selection".
  static CefRange InvalidRange() { return CefRange(UINT32_MAX, UINT32_MAX); }
  void Set(uint32_t from_val, uint32_t to_val) { *this = CefRange(from_val, to_val); }
  bool operator==(const CefRange& o) const { return from == o.from && to == o.to; }
  bool operator!=(const CefRange& o) const { return !(*this == o); }
};

typedef CefStructBase<CefPlainStructTraits<cef_composition_underline_t>> CefCompositionUnderline;
typedef CefStructBase<CefPlainStructTraits<cef_mouse_event_t>> CefMouseEvent;
typedef CefStructBase<CefPlainStructTraits<cef_key_event_t>> CefKeyEvent;
typedef CefStructBase<CefPlainStructTraits<cef_screen_info_t>> CefScreenInfo;
typedef CefStructBase<CefPlainStructTraits<cef_cursor_info_t>> CefCursorInfo;
typedef CefStructBase<CefPlainStructTraits<cef_popup_features_t>> CefPopupFeatures;
typedef CefStructBase<CefSizedStructTraits<cef_browser_settings_t>> CefBrowserSettings;

// Copies or frees one string field of a structure.
inline void CefCopyStructString(const cef_string_t& src, cef_string_t* target) {
  // The final 1 asks for a copy, so the target does not depend on how long the source lives.
  cef_string_set(src.str, src.length, target, 1);
}

// A string field added to cef_settings_t has to be covered by both clear and set, or it will leak
// or be missing from copies.
struct CefSettingsTraits {
  typedef cef_settings_t struct_type;
  static void init(struct_type* s) { s->size = sizeof(struct_type); }
  static void clear(struct_type* s);
  static void set(const struct_type* src, struct_type* target, bool copy);
};
typedef CefStructBase<CefSettingsTraits> CefSettings;

struct CefCookieTraits {
  typedef cef_cookie_t struct_type;
  static void init(struct_type*) {}
  static void clear(struct_type* s);
  static void set(const struct_type* src, struct_type* target, bool copy);
};
typedef CefStructBase<CefCookieTraits> CefCookie;

// A time with conversions to and from time_t and fractional seconds.
class CefTime : public cef_time_t {
 public:
  CefTime() : cef_time_t{} {}
  CefTime(const cef_time_t& r) : cef_time_t(r) {}
  // Explicit, so a plain number is not silently taken as a time. The fields are zeroed before the
  // conversion fills them.
  explicit CefTime(time_t r) : cef_time_t{} { SetTimeT(r); }
  explicit CefTime(double r) : cef_time_t{} { SetDoubleT(r); }

  void SetTimeT(time_t r) { cef_time_from_timet(r, this); }
  time_t GetTimeT() const {
    // Starts at 0 so that the value returned is defined even if the conversion fails without
    // writing one.
    time_t time = 0;
    cef_time_to_timet(this, &time);
    return time;
  }
  // The fraction becomes milliseconds: 1.5 is one second and 500 milliseconds into 1970, UTC.
  void SetDoubleT(double r) { cef_time_from_doublet(r, this); }
  double GetDoubleT() const {
    double time = 0;
    cef_time_to_doublet(this, &time);
    return time;
  }
  void Now() { cef_time_now(this); }
};
