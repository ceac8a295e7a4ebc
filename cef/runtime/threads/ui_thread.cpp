#include "runtime/threads/ui_thread.h"

#include <utility>

#include "include/wrapper/cef_helpers.h"

namespace cef_runtime {

namespace {

constexpr UINT kWakeMessage = WM_APP + 0x3E1;
constexpr UINT_PTR kTimerId = 1;
constexpr wchar_t kClassName[] = L"CefRuntimeTaskWindow";

}  // namespace

UiThread::UiThread() : threadId_(GetCurrentThreadId()) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiThread::~UiThread() {
  // Its window can be destroyed on its own thread alone.
  if (!BelongsToCurrentThread()) cef_report_wrong_thread(__FILE__, __LINE__, "TID_UI");
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  queue_.Clear();
}

bool UiThread::Post(Task task, int64_t delayMs) {
  queue_.Push(std::move(task), delayMs);
  if (!wakePending_.exchange(true) && !PostMessageW(window_, kWakeMessage, 0, 0)) {
    wakePending_ = false;
    return false;
  }
  return true;
}

bool UiThread::BelongsToCurrentThread() const { return GetCurrentThreadId() == threadId_; }

void UiThread::RunDueTasks() {
  wakePending_ = false;
  for (auto& task : queue_.TakeDue()) task();
  ScheduleNext();
}

// The timer is set or killed only when the next task's time changes: each
// call is one to the window system (under Wine a round trip to its
// server), and this runs after every task of TID_UI.
void UiThread::ScheduleNext() {
  const std::optional<ULONGLONG> due = queue_.NextDue();
  const ULONGLONG now = GetTickCount64();
  if (!due) {
    if (timerDue_) KillTimer(window_, kTimerId);
    timerDue_ = 0;
  } else if (*due <= now) {
    if (!wakePending_.exchange(true)) PostMessageW(window_, kWakeMessage, 0, 0);
  } else if (*due != timerDue_) {
    SetTimer(window_, kTimerId, static_cast<UINT>(*due - now), nullptr);
    timerDue_ = *due;
  }
}

LRESULT CALLBACK UiThread::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<UiThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && (message == kWakeMessage || (message == WM_TIMER && wParam == kTimerId))) {
    // A timer repeats until killed: once fired it is killed, and set again
    // for the next task's time.
    if (message == WM_TIMER) {
      KillTimer(window, kTimerId);
      self->timerDue_ = 0;
    }
    self->RunDueTasks();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace cef_runtime
