#include "runtime/browser/page_input.h"

#include <string>

#include "include/internal/cef_string.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/key_names.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

// The engine's button names and bits, by cef_mouse_button_type_t.
const char* const kButtonNames[] = {"left", "middle", "right"};
constexpr int kButtonBits[] = {1, 4, 2};

const char* KeyType(cef_key_event_type_t type) {
  switch (type) {
    case KEYEVENT_RAWKEYDOWN: return "rawKeyDown";
    case KEYEVENT_KEYDOWN: return "keyDown";
    case KEYEVENT_KEYUP: return "keyUp";
    default: return "char";
  }
}

int KeyLocation(uint32_t flags) {
  if (flags & EVENTFLAG_IS_KEY_PAD) return 3;
  if (flags & EVENTFLAG_IS_LEFT) return 1;
  if (flags & EVENTFLAG_IS_RIGHT) return 2;
  return 0;
}

// "ShiftLeft" names the left key; the right one of a pair is told by the
// flags.
std::string SidedCode(std::string code, uint32_t flags) {
  const std::string left = "Left";
  if ((flags & EVENTFLAG_IS_RIGHT) && code.size() > left.size() && code.ends_with(left) && !code.starts_with("Arrow")) {
    code.replace(code.size() - left.size(), left.size(), "Right");
  }
  return code;
}

}  // namespace

int PageInput::EngineModifiers(uint32_t flags) {
  return ((flags & EVENTFLAG_ALT_DOWN) ? 1 : 0) | ((flags & EVENTFLAG_CONTROL_DOWN) ? 2 : 0) |
         ((flags & EVENTFLAG_COMMAND_DOWN) ? 4 : 0) | ((flags & EVENTFLAG_SHIFT_DOWN) ? 8 : 0);
}

Json PageInput::KeyParams(const CefKeyEvent& event, char16_t& pendingHighSurrogate) {
  Json params = {{"type", KeyType(event.type)},
                 {"modifiers", EngineModifiers(event.modifiers)},
                 {"isSystemKey", event.is_system_key != 0},
                 {"location", KeyLocation(event.modifiers)}};
  if (event.type == KEYEVENT_CHAR) {
    // The character travels in windows_key_code, as Windows' WM_CHAR has it.
    const char16_t unit = static_cast<char16_t>(event.windows_key_code);
    if (unit >= 0xD800 && unit < 0xDC00) {
      pendingHighSurrogate = unit;
      return Json();
    }
    std::wstring text;
    if (unit >= 0xDC00 && unit < 0xE000 && pendingHighSurrogate) text += static_cast<wchar_t>(pendingHighSurrogate);
    pendingHighSurrogate = 0;
    text += static_cast<wchar_t>(unit);
    const std::string utf8 = CefString(text).ToString();
    params["text"] = utf8;
    params["unmodifiedText"] = utf8;
    params["key"] = utf8;
    return params;
  }
  const KeyNames names = KeyNamesOf(event.windows_key_code, (event.modifiers & EVENTFLAG_SHIFT_DOWN) != 0);
  params["windowsVirtualKeyCode"] = event.windows_key_code;
  if (!names.key.empty()) params["key"] = names.key;
  if (!names.code.empty()) params["code"] = SidedCode(names.code, event.modifiers);
  return params;
}

void PageInput::Key(const CefKeyEvent& event) {
  CefRefPtr<CefKeyboardHandler> keyboard = browser_->Client()->GetKeyboardHandler();
  bool shortcut = false;
  if (keyboard && keyboard->OnPreKeyEvent(browser_, event, nullptr, &shortcut)) return;
  Json params = KeyParams(event, highSurrogate_);
  if (params.is_null()) return;
  CefRefPtr<BrowserImpl> browser = browser_;
  const CefKeyEvent sent = event;
  browser_->Send("Input.dispatchKeyEvent", std::move(params), [browser, keyboard, sent](const DevToolsReply&) {
    if (!keyboard) return;
    PostToThread(TID_UI, [browser, keyboard, sent] {
      if (!browser->IsClosed()) keyboard->OnKeyEvent(browser, sent, nullptr);
    });
  });
}

int PageInput::Buttons(uint32_t modifiers) const {
  return pressed_ | ((modifiers & EVENTFLAG_LEFT_MOUSE_BUTTON) ? 1 : 0) |
         ((modifiers & EVENTFLAG_RIGHT_MOUSE_BUTTON) ? 2 : 0) | ((modifiers & EVENTFLAG_MIDDLE_MOUSE_BUTTON) ? 4 : 0);
}

void PageInput::SendMouse(const char* type, int x, int y, uint32_t modifiers, Json extra) {
  lastX_ = x;
  lastY_ = y;
  Json params = {{"type", type}, {"x", x}, {"y", y}, {"modifiers", EngineModifiers(modifiers)}};
  params.update(extra);
  browser_->Send("Input.dispatchMouseEvent", std::move(params));
}

void PageInput::Click(const CefMouseEvent& event, cef_mouse_button_type_t button, bool mouseUp, int clickCount) {
  if (button < MBT_LEFT || button > MBT_RIGHT) return;
  if (mouseUp) {
    pressed_ &= ~kButtonBits[button];
  } else {
    pressed_ |= kButtonBits[button];
    lastPressButton_ = button;
    lastPressModifiers_ = event.modifiers;
  }
  SendMouse(mouseUp ? "mouseReleased" : "mousePressed", event.x, event.y, event.modifiers,
            {{"button", kButtonNames[button]}, {"buttons", Buttons(event.modifiers)}, {"clickCount", clickCount}});
}

void PageInput::Move(const CefMouseEvent& event, bool mouseLeave) {
  const int buttons = Buttons(event.modifiers);
  const char* button = (buttons & 1) ? "left" : (buttons & 2) ? "right" : (buttons & 4) ? "middle" : "none";
  // The engine has no leave event: a move to outside the view makes the
  // page leave every element.
  SendMouse("mouseMoved", mouseLeave ? -1 : event.x, mouseLeave ? -1 : event.y, event.modifiers,
            {{"button", button}, {"buttons", buttons}});
}

void PageInput::Wheel(const CefMouseEvent& event, int deltaX, int deltaY) {
  // The framework's deltas are Windows' (positive: up, left); the
  // engine's are the DOM's (positive: down, right).
  SendMouse("mouseWheel", event.x, event.y, event.modifiers,
            {{"deltaX", -deltaX}, {"deltaY", -deltaY}, {"buttons", Buttons(event.modifiers)}});
}

void PageInput::Focus(bool focused) {
  browser_->Send("Emulation.setFocusEmulationEnabled", {{"enabled", focused}});
}

void PageInput::CaptureLost() {
  browser_->Send("Input.cancelDragging", {});
  for (int button = MBT_LEFT; button <= MBT_RIGHT; ++button) {
    if (!(pressed_ & kButtonBits[button])) continue;
    pressed_ &= ~kButtonBits[button];
    SendMouse("mouseReleased", lastX_, lastY_, 0,
              {{"button", kButtonNames[button]}, {"buttons", pressed_}, {"clickCount", 0}});
  }
}

}  // namespace cef_runtime
