/*
 * Keeps the signals in function-local statics, so that each is constructed before its first user
 * gets it, whatever the order in which source files are initialised. Later calls return the same
 * object, which is how the code that connects and the code that raises meet without knowing each
 * other.
 */
#include "manager/signals.h"

namespace {

// The title signal and the reserved text signal come into being together.
struct TextSignals {
  sigslot::signal2<int, const wchar_t*> title;
  sigslot::signal2<int, const wchar_t*> reserved;
};

// One static holds both, so asking for either constructs the two.
TextSignals& TitleAndReserved() {
  static TextSignals signals;
  return signals;
}

}  // namespace

sigslot::signal2<int, HWND>& BrowserCreatedSignal() {
  static sigslot::signal2<int, HWND> signal;
  return signal;
}

sigslot::signal5<int, bool, const wchar_t*, int, int>& LoadEndSignal() {
  static sigslot::signal5<int, bool, const wchar_t*, int, int> signal;
  return signal;
}

sigslot::signal2<int, int>& CursorChangedSignal() {
  static sigslot::signal2<int, int> signal;
  return signal;
}

sigslot::signal1<int>& FramePaintedSignal() {
  static sigslot::signal1<int> signal;
  return signal;
}

sigslot::signal2<int, const wchar_t*>& ScriptCallSignal() {
  static sigslot::signal2<int, const wchar_t*> signal;
  return signal;
}

sigslot::signal2<int, int>& KeyEventSignal() {
  static sigslot::signal2<int, int> signal;
  return signal;
}

sigslot::signal2<int, const wchar_t*>& PopupRequestedSignal() {
  static sigslot::signal2<int, const wchar_t*> signal;
  return signal;
}

sigslot::signal2<int, const wchar_t*>& TitleChangedSignal() { return TitleAndReserved().title; }

sigslot::signal2<int, const wchar_t*>& ReservedTextSignal() { return TitleAndReserved().reserved; }

// The default single_threaded policy locks nothing, so a raise on the IO thread relies on no
// connection being made or cut meanwhile.
sigslot::signal2<int, const wchar_t*>& CookieTextSignal() {
  static sigslot::signal2<int, const wchar_t*> signal;
  return signal;
}

// The three flags share one type: a receiver that takes them in another order still compiles.
sigslot::signal4<int, bool, bool, bool>& LoadingStateSignal() {
  static sigslot::signal4<int, bool, bool, bool> signal;
  return signal;
}
