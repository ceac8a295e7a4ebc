#include "runtime/browser/page_input.h"

#include <string>

#include "include/internal/cef_string.h"
#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/key_names.h"
#include "runtime/browser/page_clipboard.h"
#include "runtime/threads/thread_registry.h"

namespace cef_runtime {

namespace {

// The engine's button names and bits, by cef_mouse_button_type_t.
const char* const kButtonNames[] = {"left", "middle", "right"};
constexpr int kButtonBits[] = {1, 4, 2};
// The longest a move is held back for an earlier input event's reply.
constexpr int64_t kMostHeldMs = 100;

// The engine's name of the first button held, by its bits.
const char* ButtonName(int buttons) {
  return (buttons & 1) ? "left" : (buttons & 2) ? "right" : (buttons & 4) ? "middle" : "none";
}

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

// Windows types the characters of AltGr with Ctrl and Alt held (AltGr is
// Ctrl+Alt there), and a Windows engine inserts them; the engine here, a
// Linux one, inserts no character that comes with Ctrl. Such a character
// therefore goes without the two; its key's own events keep them.
uint32_t CharacterFlags(uint32_t flags) {
  constexpr uint32_t kAltGr = EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN;
  return (flags & kAltGr) == kAltGr ? flags & ~kAltGr : flags;
}

}  // namespace

int PageInput::EngineModifiers(uint32_t flags) {
  return ((flags & EVENTFLAG_ALT_DOWN) ? 1 : 0) | ((flags & EVENTFLAG_CONTROL_DOWN) ? 2 : 0) |
         ((flags & EVENTFLAG_COMMAND_DOWN) ? 4 : 0) | ((flags & EVENTFLAG_SHIFT_DOWN) ? 8 : 0);
}

Json PageInput::KeyParams(const CefKeyEvent& event, char16_t& pendingHighSurrogate) {
  const uint32_t flags = event.type == KEYEVENT_CHAR ? CharacterFlags(event.modifiers) : event.modifiers;
  Json params = {{"type", KeyType(event.type)},
                 {"modifiers", EngineModifiers(flags)},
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
  const KeyNames names = KeyNamesOf(event.windows_key_code, (event.modifiers & EVENTFLAG_SHIFT_DOWN) != 0,
                                    (event.modifiers & EVENTFLAG_CAPS_LOCK_ON) != 0);
  params["windowsVirtualKeyCode"] = event.windows_key_code;
  if (!names.key.empty()) params["key"] = names.key;
  if (!names.code.empty()) params["code"] = SidedCode(names.code, event.modifiers);
  return params;
}

void PageInput::Key(const CefKeyEvent& event) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefKeyboardHandler> keyboard = browser_->Client()->GetKeyboardHandler();
  bool shortcut = false;
  if (keyboard && keyboard->OnPreKeyEvent(browser_, event, nullptr, &shortcut)) return;
  Json params = KeyParams(event, highSurrogate_);
  if (params.is_null()) return;
  SendHeldMove();
  CefRefPtr<BrowserImpl> browser = browser_;
  const CefKeyEvent sent = event;
  SendInput("Input.dispatchKeyEvent", std::move(params), [browser, keyboard, sent] {
    if (keyboard && !browser->IsClosed()) keyboard->OnKeyEvent(browser, sent, nullptr);
  }, PageClipboard::IsPasteKey(event));
}

int PageInput::Buttons(uint32_t modifiers) const {
  return pressed_ | ((modifiers & EVENTFLAG_LEFT_MOUSE_BUTTON) ? 1 : 0) |
         ((modifiers & EVENTFLAG_RIGHT_MOUSE_BUTTON) ? 2 : 0) | ((modifiers & EVENTFLAG_MIDDLE_MOUSE_BUTTON) ? 4 : 0);
}

void PageInput::SendMouse(const char* type, int x, int y, uint32_t modifiers, Json extra) {
  SendHeldMove();
  lastX_ = x;
  lastY_ = y;
  Json params = {{"type", type}, {"x", x}, {"y", y}, {"modifiers", EngineModifiers(modifiers)}};
  params.update(extra);
  SendInput("Input.dispatchMouseEvent", std::move(params));
}

void PageInput::Click(const CefMouseEvent& event, cef_mouse_button_type_t button, bool mouseUp, int clickCount) {
  CEF_REQUIRE_UI_THREAD();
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
  CEF_REQUIRE_UI_THREAD();
  const int buttons = Buttons(event.modifiers);
  if (mouseLeave) {
    // The engine has no leave event: a move to outside the view makes the
    // page leave every element. It is the last move; none replaces it.
    SendMouse("mouseMoved", -1, -1, event.modifiers, {{"button", ButtonName(buttons)}, {"buttons", buttons}});
    return;
  }
  lastX_ = event.x;
  lastY_ = event.y;
  const MoveEvent move{event.x, event.y, event.modifiers, buttons};
  if (inputAwaitingReply_ > 0 || !pending_.empty()) {
    HoldMove(move);
  } else {
    SendMove(move);
  }
}

void PageInput::HoldMove(const MoveEvent& move) {
  heldMove_ = move;
  if (heldMoveDeadline_) return;
  heldMoveDeadline_ = true;
  CefRefPtr<BrowserImpl> browser = browser_;
  PostToThread(TID_UI, [browser] {
    PageInput& input = browser->Input();
    input.heldMoveDeadline_ = false;
    input.SendHeldMove();
  }, kMostHeldMs);
}

void PageInput::SendMove(const MoveEvent& move) {
  SendInput("Input.dispatchMouseEvent", {{"type", "mouseMoved"},
                                         {"x", move.x},
                                         {"y", move.y},
                                         {"modifiers", EngineModifiers(move.modifiers)},
                                         {"button", ButtonName(move.buttons)},
                                         {"buttons", move.buttons}});
}

void PageInput::SendHeldMove() {
  if (!heldMove_) return;
  const MoveEvent move = *heldMove_;
  heldMove_.reset();
  SendMove(move);
}

void PageInput::SendInput(const char* method, Json params, std::function<void()> onAnswered, bool paste) {
  if (paste || !pending_.empty()) {
    pending_.push_back({method, std::move(params), std::move(onAnswered), paste});
    SendPending();
    return;
  }
  Dispatch(method, std::move(params), std::move(onAnswered));
}

void PageInput::SendPending() {
  while (!pending_.empty() && !handingClipboard_) {
    PendingInput& next = pending_.front();
    if (next.paste) {
      // The copies of the keys before it are on the system's clipboard
      // once they have been answered.
      if (inputAwaitingReply_ > 0) return;
      next.paste = false;
      handingClipboard_ = true;
      CefRefPtr<BrowserImpl> browser = browser_;
      browser_->Features().Clipboard().BeforePaste([browser] {
        PageInput& input = browser->Input();
        input.handingClipboard_ = false;
        input.SendPending();
        input.SendHeldMove();
      });
      return;
    }
    PendingInput event = std::move(next);
    pending_.pop_front();
    Dispatch(event.method, std::move(event.params), std::move(event.onAnswered));
  }
}

void PageInput::Dispatch(const char* method, Json params, std::function<void()> onAnswered) {
  ++inputAwaitingReply_;
  CefRefPtr<BrowserImpl> browser = browser_;
  // Any reply, a failed one too, counts: an engine that has gone holds no
  // move back for ever.
  browser_->Send(method, std::move(params), [browser, onAnswered](const DevToolsReply&) {
    PostToThread(TID_UI, [browser, onAnswered] {
      if (onAnswered) onAnswered();
      browser->Input().OnInputAnswered();
    });
  });
}

void PageInput::OnInputAnswered() {
  if (--inputAwaitingReply_ > 0) return;
  // The held move is newer than every event waiting.
  SendPending();
  SendHeldMove();
}

void PageInput::Wheel(const CefMouseEvent& event, int deltaX, int deltaY) {
  CEF_REQUIRE_UI_THREAD();
  // The framework's deltas are Windows' (positive: up, left); the
  // engine's are the DOM's (positive: down, right).
  SendMouse("mouseWheel", event.x, event.y, event.modifiers,
            {{"deltaX", -deltaX}, {"deltaY", -deltaY}, {"buttons", Buttons(event.modifiers)}});
}

void PageInput::Focus(bool focused) {
  CEF_REQUIRE_UI_THREAD();
  SendHeldMove();
  browser_->Send("Emulation.setFocusEmulationEnabled", {{"enabled", focused}});
}

void PageInput::CaptureLost() {
  CEF_REQUIRE_UI_THREAD();
  SendHeldMove();
  browser_->Send("Input.cancelDragging", {});
  for (int button = MBT_LEFT; button <= MBT_RIGHT; ++button) {
    if (!(pressed_ & kButtonBits[button])) continue;
    pressed_ &= ~kButtonBits[button];
    SendMouse("mouseReleased", lastX_, lastY_, 0,
              {{"button", kButtonNames[button]}, {"buttons", pressed_}, {"clickCount", 0}});
  }
}

}  // namespace cef_runtime
