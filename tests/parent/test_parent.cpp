/*
 * Runs a window on a thread of its own and turns what reaches it into two logs that the test
 * thread can wait on. The constructor starts Pump and gets the window back through a promise.
 * WndProc finds the object through the window's user data and hands WM_COPYDATA to Record, while
 * the message loop logs posted messages before it dispatches them. Both logs share m_mutex, one
 * sequence counter and m_arrived, on which the waiting methods sleep. Work that belongs on the
 * window's thread is requested with registered messages.
 */
#include "tests/parent/test_parent.h"

#include <chrono>

namespace test_parent {
namespace {

constexpr wchar_t kWindowClass[] = L"TestParentWindow";

// Sent to the window to destroy it on its own thread.
UINT DestroyMessage() {
  static const UINT message = RegisterWindowMessageW(L"TestParent.DestroyWindow");
  return message;
}

// Posted to the window to park its thread until ResumePumping.
UINT StallMessage() {
  static const UINT message = RegisterWindowMessageW(L"TestParent.StopPumping");
  return message;
}

// Sent to the window to send a command from its own thread.
UINT SendFromWindowMessage() {
  static const UINT message = RegisterWindowMessageW(L"TestParent.SendFromWindow");
  return message;
}

// Lives on SendFromWindow's stack and only refers to the caller's objects. That holds because
// SendMessageW returns after WndProc has filled in `result`.
struct SendFromWindowRequest {
  const Command& command;
  const KeyboardState& keys;
  LRESULT result = 0;
};

// A fixed point on the steady clock, so neither repeated wake-ups nor a change of the system time
// stretches a wait.
std::chrono::steady_clock::time_point Deadline(DWORD timeoutMs) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

TestParent::TestParent() {
  std::promise<HWND> created;
  std::future<HWND> window = created.get_future();
  m_thread = std::thread([this, &created] { Pump(created); });
  m_window = window.get();
}

TestParent::~TestParent() {
  if (m_program.Running()) m_program.Terminate();
  SetEvent(m_resume);  // a thread still parked goes on
  // Goes to the thread, not the window: DestroyWindowNow may have removed the window while the
  // loop still runs.
  PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
  m_thread.join();
  // The events are closed only after the join, because until then the thread may still be using
  // them in Park.
  CloseHandle(m_parked);
  CloseHandle(m_resume);
}

std::wstring TestParent::WindowArgument() const {
  return L"--hPWnd=" + std::to_wstring(reinterpret_cast<uintptr_t>(m_window));
}

void TestParent::Show() { ShowWindow(m_window, SW_SHOWNOACTIVATE); }

// Windows lets only the creating thread destroy a window, hence the message. Being sent, it
// returns once the window is gone.
void TestParent::DestroyWindowNow() { SendMessageW(m_window, DestroyMessage(), 0, 0); }

void TestParent::StopPumping() {
  // Posted, because a sent message would not return until Park did, and Park waits for
  // ResumePumping.
  PostMessageW(m_window, StallMessage(), 0, 0);
  WaitForSingleObject(m_parked, INFINITE);
}

// The event stays set until a Park consumes it, so a call with nothing parked lets the next Park
// through at once.
void TestParent::ResumePumping() { SetEvent(m_resume); }

void TestParent::Park() {
  SetEvent(m_parked);
  WaitForSingleObject(m_resume, INFINITE);
}

void TestParent::SetObserver(Observer observer) {
  std::lock_guard<std::recursive_mutex> lock(m_observerLock);
  m_observer = std::move(observer);
}

bool TestParent::Launch(const std::wstring& exe, const std::vector<std::wstring>& args) {
  std::vector<std::wstring> all{WindowArgument()};
  all.insert(all.end(), args.begin(), args.end());
  return m_program.Start(exe, all);
}

PixelMemory& TestParent::CreatePixelMemory(int32_t browserId, size_t bytes) {
  auto& memory = m_pixelMemory[browserId];
  memory = std::make_unique<PixelMemory>(browserId, bytes);
  return *memory;
}

const PixelMemory* TestParent::PixelMemoryOf(int32_t browserId) const {
  auto memory = m_pixelMemory.find(browserId);
  return memory == m_pixelMemory.end() ? nullptr : memory->second.get();
}

HWND TestParent::WaitForHello(DWORD timeoutMs) {
  const std::optional<Received> hello = WaitFor(NTF_HELLO, timeoutMs);
  // The handle travels as an int32 and is sign-extended to pointer size. On a timeout m_host keeps
  // its earlier value.
  if (hello) m_host = reinterpret_cast<HWND>(static_cast<intptr_t>(hello->Record().param1));
  return hello ? m_host : nullptr;
}

LRESULT TestParent::SendTo(HWND target, const Command& command) const {
  COPYDATASTRUCT data{};
  data.dwData = command.id;
  data.cbData = command.nullData ? command.nullDataSize : static_cast<DWORD>(command.payload.size());
  data.lpData = command.nullData ? nullptr : const_cast<uint8_t*>(command.payload.data());
  return SendMessageW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data));
}

LRESULT TestParent::SendFromWindow(const Command& command, const KeyboardState& keys) {
  SendFromWindowRequest request{command, keys};
  SendMessageW(m_window, SendFromWindowMessage(), 0, reinterpret_cast<LPARAM>(&request));
  return request.result;
}

// The predicate also runs before the first sleep, so records that came earlier count. With ids 5,
// 7, 5 logged, two waits for 5 return the first and then the third. `match` runs with m_mutex held
// and must not call methods that lock it.
std::optional<Received> TestParent::WaitFor(ULONG_PTR id, DWORD timeoutMs, const Match& match) {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::optional<Received> found;
  m_arrived.wait_until(lock, Deadline(timeoutMs), [&] {
    for (size_t i = 0; i < m_received.size(); ++i) {
      if (m_receivedTaken[i] || m_received[i].id != id || (match && !match(m_received[i]))) continue;
      m_receivedTaken[i] = true;
      found = m_received[i];
      return true;
    }
    return false;
  });
  return found;
}

bool TestParent::WaitForQuiet(DWORD quietMs, DWORD timeoutMs) {
  const auto deadline = Deadline(timeoutMs);
  std::unique_lock<std::mutex> lock(m_mutex);
  while (std::chrono::steady_clock::now() < deadline) {
    const uint64_t seen = m_sequence;
    // Each arrival starts a new quiet period, and the deadline is checked only between periods.
    // With quietMs 500 and timeoutMs 1000, a message at 900 can still give true at 1400.
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(quietMs), [&] { return m_sequence != seen; })) return true;
  }
  return false;
}

std::optional<Posted> TestParent::WaitForPosted(UINT message, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(m_mutex);
  std::optional<Posted> found;
  m_arrived.wait_until(lock, Deadline(timeoutMs), [&] {
    for (size_t i = 0; i < m_posted.size(); ++i) {
      if (m_postedTaken[i] || m_posted[i].message != message) continue;
      m_postedTaken[i] = true;
      found = m_posted[i];
      return true;
    }
    return false;
  });
  return found;
}

std::vector<Received> TestParent::AllReceived() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

std::vector<Posted> TestParent::AllPosted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_posted;
}

size_t TestParent::CountOf(ULONG_PTR id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t count = 0;
  for (const Received& received : m_received) count += received.id == id;
  return count;
}

// Each taken list is indexed like its log, so they are cleared together. m_sequence runs on, which
// keeps later numbers above earlier ones.
void TestParent::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received.clear();
  m_receivedTaken.clear();
  m_posted.clear();
  m_postedTaken.clear();
}

void TestParent::Pump(std::promise<HWND>& created) {
  // Set before the promise is fulfilled, so the destructor can rely on it.
  m_threadId = GetCurrentThreadId();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // a second parent in the process finds it registered
  HWND window = CreateWindowExW(0, kWindowClass, L"Test parent", WS_OVERLAPPEDWINDOW, 100, 100, 1024, 768, nullptr,
                                nullptr, windowClass.hInstance, this);
  created.set_value(window);  // `created` is gone after this
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // GetMessageW returns posted messages only; sent ones go straight to WndProc. StopPumping's
    // registered message lies above WM_USER and is logged too.
    if (message.hwnd == window && message.message >= WM_USER) RecordPosted(message);
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (IsWindow(window)) DestroyWindow(window);
}

LRESULT CALLBACK TestParent::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* parent = reinterpret_cast<TestParent*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (parent && message == WM_COPYDATA && lParam) {
    parent->Record(wParam, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return TRUE;
  }
  if (parent && message == SendFromWindowMessage()) {
    auto& request = *reinterpret_cast<SendFromWindowRequest*>(lParam);
    // Key state belongs to each thread, so it is set here, on the thread that then sends.
    SetKeyboardState(const_cast<BYTE*>(request.keys.data()));
    request.result = parent->Send(request.command);
    return 0;
  }
  if (message == DestroyMessage()) {
    DestroyWindow(hWnd);
    return 0;
  }
  if (parent && message == StallMessage()) {
    parent->Park();
    return 0;
  }
  if (message == WM_NCDESTROY) SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

void TestParent::Record(WPARAM wParam, const COPYDATASTRUCT& data) {
  Received received;
  received.unixMs = UnixMsNow();
  received.id = data.dwData;
  received.cbData = data.cbData;
  if (data.lpData) {
    const auto* bytes = static_cast<const uint8_t*>(data.lpData);
    received.bytes.assign(bytes, bytes + data.cbData);
  }
  received.wParam = wParam;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbered before the observer runs but logged after it. If the observer of number 5 sends to
    // the host and number 6 arrives meanwhile, 6 is logged first. m_mutex is free during the call,
    // so that nested Record can lock it.
    received.sequence = ++m_sequence;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(m_observerLock);
    if (m_observer) m_observer(received);
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.push_back(std::move(received));
    m_receivedTaken.push_back(false);
  }
  m_arrived.notify_all();
}

void TestParent::RecordPosted(const MSG& message) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(Posted{++m_sequence, message.message, message.wParam, message.lParam});
    m_postedTaken.push_back(false);
  }
  m_arrived.notify_all();
}

}  // namespace test_parent
