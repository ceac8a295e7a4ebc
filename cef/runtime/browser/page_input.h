#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

class BrowserImpl;

// The framework's input events as the engine's input events
// (Input.dispatchMouseEvent, Input.dispatchKeyEvent), with the modifier
// flags and buttons translated. Called on TID_UI, in the order the
// application sent them.
//
// Mouse moves are coalesced while the engine is behind, as CEF's renderer
// input does: while an input event sent awaits the engine's reply, a newer
// move is held and replaces the one held before it; the last reply sends
// the held one. Any other event sends the held move first. So the page sees
// every event in the order sent (the engine itself lets a key overtake
// moves it has not yet delivered; a move sent only once the key is answered
// cannot), and each press, release, wheel and key after the last move sent
// before it. Nothing but moves is ever coalesced.
//
// A paste key waits, and every event after it, until the events before it
// have been answered and the system's clipboard has been handed to the
// engine (PageClipboard::BeforePaste).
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
  // A move as it will be sent; the buttons are those held when it came.
  struct MoveEvent {
    int x;
    int y;
    uint32_t modifiers;
    int buttons;
  };

  // An input event waiting behind a paste key; `paste` for the key itself
  // until its clipboard has been handed over.
  struct PendingInput {
    const char* method;
    Json params;
    std::function<void()> onAnswered;
    bool paste;
  };

  void SendMouse(const char* type, int x, int y, uint32_t modifiers, Json extra);
  void SendMove(const MoveEvent& move);
  // Sends the held move, if any, before an event that must follow it.
  void SendHeldMove();
  // Sends an Input.dispatch* command, or queues it behind a paste key;
  // `onAnswered` runs on TID_UI when its reply has come.
  void SendInput(const char* method, Json params, std::function<void()> onAnswered = {}, bool paste = false);
  void Dispatch(const char* method, Json params, std::function<void()> onAnswered);
  // Sends what waits, up to a paste key whose clipboard is not handed over.
  void SendPending();
  void OnInputAnswered();
  // Holds `move` for the replies, but never longer than kMostHeldMs: the
  // page must see where the mouse came to rest even when a reply is slow
  // to come or never comes (a page busy in script answers nothing).
  void HoldMove(const MoveEvent& move);
  int Buttons(uint32_t modifiers) const;

  BrowserImpl* const browser_;
  // TID_UI only: the buttons held down, in the engine's bits.
  int pressed_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  char16_t highSurrogate_ = 0;
  // TID_UI only: input events sent whose reply has not come back, and the
  // newest move held until they have.
  int inputAwaitingReply_ = 0;
  std::optional<MoveEvent> heldMove_;
  // TID_UI only: events behind a paste key, in the order sent; true while
  // the system's clipboard is being handed to the engine.
  std::deque<PendingInput> pending_;
  bool handingClipboard_ = false;
  // TID_UI only: a task that sends the held move if no reply has by then.
  bool heldMoveDeadline_ = false;
  std::atomic<cef_mouse_button_type_t> lastPressButton_{MBT_LEFT};
  std::atomic<uint32_t> lastPressModifiers_{0};
};

}  // namespace cef_runtime
