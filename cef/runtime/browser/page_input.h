#pragma once

#include <atomic>
#include <cstdint>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/devtools_connection.h"

namespace cef_runtime {

class BrowserImpl;

// The framework's input events as the engine's input events
// (Input.dispatchMouseEvent, Input.dispatchKeyEvent), with the modifier
// flags and buttons translated. Called on TID_UI, in the order the
// application sent them.
class PageInput {
 public:
  explicit PageInput(BrowserImpl* browser) : browser_(browser) {}

  void Key(const CefKeyEvent& event);
  void Click(const CefMouseEvent& event, cef_mouse_button_type_t button, bool mouseUp, int clickCount);
  void Move(const CefMouseEvent& event, bool mouseLeave);
  void Wheel(const CefMouseEvent& event, int deltaX, int deltaY);
  void Focus(bool focused);
  void CaptureLost();

  // The button and EVENTFLAG_ modifiers of the last press, which decide
  // how a link that opens a window wants it opened; read on the reader
  // thread.
  cef_mouse_button_type_t LastPressButton() const { return lastPressButton_.load(); }
  uint32_t LastPressModifiers() const { return lastPressModifiers_.load(); }

  // The engine's modifier bits of the framework's EVENTFLAG_ bits.
  static int EngineModifiers(uint32_t flags);
  // The engine's parameters of a key event; empty for a character event
  // that only begins a surrogate pair. `pendingHighSurrogate` carries it.
  static Json KeyParams(const CefKeyEvent& event, char16_t& pendingHighSurrogate);

 private:
  void SendMouse(const char* type, int x, int y, uint32_t modifiers, Json extra);
  int Buttons(uint32_t modifiers) const;

  BrowserImpl* const browser_;
  // TID_UI only: the buttons held down, in the engine's bits.
  int pressed_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  char16_t highSurrogate_ = 0;
  std::atomic<cef_mouse_button_type_t> lastPressButton_{MBT_LEFT};
  std::atomic<uint32_t> lastPressModifiers_{0};
};

}  // namespace cef_runtime
