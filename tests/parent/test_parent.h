#pragma once

// The parent application, played for real by a test: a window of its own
// (created and pumped on a thread of its own, so that the test thread may
// block waiting), the per-browser pixel memory, the program under test
// started with "--hPWnd=<the window>", a record of every WM_COPYDATA and
// every posted message that reaches the window, and commands sent with
// SendMessageW. See README.md.

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/parent/child_process.h"
#include "tests/parent/commands.h"
#include "tests/parent/keyboard.h"
#include "tests/parent/pixel_memory.h"
#include "tests/parent/received.h"

namespace test_parent {

inline constexpr DWORD kDefaultWaitMs = 10000;

class TestParent {
 public:
  using Match = std::function<bool(const Received&)>;
  // Sees each WM_COPYDATA on the window's thread while its sender waits.
  using Observer = std::function<void(const Received&)>;

  // The window exists when the constructor returns.
  TestParent();
  // Ends the program (when still running), then the window and its thread.
  ~TestParent();
  TestParent(const TestParent&) = delete;
  TestParent& operator=(const TestParent&) = delete;

  HWND Window() const { return m_window; }
  // "--hPWnd=<the window's handle in decimal>".
  std::wstring WindowArgument() const;
  // Shows the window (hidden at first) at its place on the screen.
  void Show();
  // Destroys the window on its own thread; the thread and the process go on.
  void DestroyWindowNow();
  // The window's thread stops taking messages (a parent caught in a long
  // task or a dialog): whoever sends to the window waits, until
  // ResumePumping. Returns once the thread has stopped.
  void StopPumping();
  void ResumePumping();
  // Called for every WM_COPYDATA from now on, on the window's thread before
  // its sender is answered, so that it sees the pixel memory as the
  // notification found it. An empty one ends the calls: it returns once a
  // call in progress has returned, so that what the observer used may go.
  void SetObserver(Observer observer);

  // Starts `exe` with WindowArgument() followed by `args`.
  bool Launch(const std::wstring& exe, const std::vector<std::wstring>& args = {});
  ChildProcess& Program() { return m_program; }

  // Creates the pixel memory of `browserId`; it lives as long as the parent.
  PixelMemory& CreatePixelMemory(int32_t browserId, size_t bytes = kPixelMemoryBytes);
  // The pixel memory created for `browserId`; null when there is none.
  const PixelMemory* PixelMemoryOf(int32_t browserId) const;

  // The host's message window from the first NTF_HELLO (param1); 0 when none
  // arrives in time. Later sends without a target go to it.
  HWND WaitForHello(DWORD timeoutMs = kDefaultWaitMs);
  HWND Host() const { return m_host; }
  void SetHost(HWND host) { m_host = host; }

  // Sends `command` with SendMessageW (wParam: the parent window) from the
  // calling thread, and returns the window procedure's answer.
  LRESULT Send(const Command& command) const { return SendTo(m_host, command); }
  LRESULT SendTo(HWND target, const Command& command) const;
  // Sends `command` to the host from the window's own thread, as a parent
  // forwards what its window receives, with that thread's key state set to
  // `keys` first (SetKeyboardState): the state a real keyboard leaves on
  // the parent's window thread.
  LRESULT SendFromWindow(const Command& command, const KeyboardState& keys);

  // The earliest WM_COPYDATA with `id` (and accepted by `match`) that no
  // earlier WaitFor returned, waiting at most `timeoutMs` for it to arrive.
  std::optional<Received> WaitFor(ULONG_PTR id, DWORD timeoutMs = kDefaultWaitMs, const Match& match = {});
  // The earliest posted `message` that no earlier WaitForPosted returned.
  std::optional<Posted> WaitForPosted(UINT message, DWORD timeoutMs = kDefaultWaitMs);

  // True once nothing has been received or posted for `quietMs`.
  bool WaitForQuiet(DWORD quietMs, DWORD timeoutMs = kDefaultWaitMs);

  std::vector<Received> AllReceived() const;
  std::vector<Posted> AllPosted() const;
  size_t CountOf(ULONG_PTR id) const;
  // Forgets everything received and posted so far.
  void Clear();

 private:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Pump(std::promise<HWND>& created);
  void Record(WPARAM wParam, const COPYDATASTRUCT& data);
  void RecordPosted(const MSG& message);
  // On the window's thread: waits for ResumePumping.
  void Park();

  HWND m_window = nullptr;
  DWORD m_threadId = 0;
  std::thread m_thread;  // creates and pumps m_window
  HWND m_host = nullptr;
  ChildProcess m_program;
  std::map<int32_t, std::unique_ptr<PixelMemory>> m_pixelMemory;
  // Auto-reset: the window's thread has parked; it may go on.
  HANDLE m_parked = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE m_resume = CreateEventW(nullptr, FALSE, FALSE, nullptr);

  // Written by the window's thread, read by the test's.
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  uint64_t m_sequence = 0;
  std::vector<Received> m_received;
  std::vector<bool> m_receivedTaken;
  std::vector<Posted> m_posted;
  std::vector<bool> m_postedTaken;
  // Held by the window's thread while it calls the observer (recursive: the
  // observer may send to the host, whose answer comes in on that thread).
  std::recursive_mutex m_observerLock;
  Observer m_observer;  // guarded by m_observerLock
};

// A match for WaitFor: the records of browser `browserId`.
inline TestParent::Match ForBrowser(int32_t browserId) {
  return [browserId](const Received& r) { return r.Record().browserId == browserId; };
}

}  // namespace test_parent
