// The child process of the cross-process tests ("--child=center"): a real
// message center with a recording manager whose every call is reported to
// the parent window, a probe window for the test's requests (center_probe.h)
// and a message loop.
//
// Arguments: --hPWnd=<the test's parent window>, then optionally
// --no-manager and --center-parent=none|dead.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "channel/msg_center.h"
#include "support/child_mode.h"
#include "tests/channel/center_probe.h"
#include "tests/channel/heap_blocks.h"
#include "tests/channel/recording_browser_mgr.h"

using namespace center_probe;

namespace {

// Carries out the test's requests on the message-loop thread and answers the parent with
// WM_COPYDATA reports. Start-up sets the parent handle first, then makes the probe window and the
// center, and sends the ready report with both window handles before the loop starts. A request
// passes from ProbeProc through the thread's message queue to RunRequest, which reports a barrier,
// calls one of the center's senders, swaps the center's parent or ends the loop. Manager calls go
// back through ReportCall, stamped with the loop's dispatch count.
HWND g_parent = nullptr;
int64_t g_dispatched = 0;  // messages the loop has dispatched
// Not an owner: the child's main function holds the reference and clears this pointer before
// letting it go.
CMsgCenter* g_center = nullptr;

void SendReport(ULONG_PTR id, const void* data, size_t size) {
  COPYDATASTRUCT copy{id, static_cast<DWORD>(size), const_cast<void*>(data)};
  // SendMessageW returns only after the parent has handled the message, so `data` may point at a
  // caller's local.
  SendMessageW(g_parent, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

void ReportCall(ManagerCall call) {
  call.dispatch = g_dispatched;
  const std::vector<uint8_t> bytes = EncodeCall(call);
  SendReport(kCall, bytes.data(), bytes.size());
}

HWND DeadWindow() {
  // Gives a handle that Windows really issued but that no longer names a window, a different case
  // from null.
  HWND window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  DestroyWindow(window);
  return window;
}

HWND ParentFor(CenterParent which) {
  switch (which) {
    case CenterParent::kNone: return nullptr;
    case CenterParent::kDead: return DeadWindow();
    default: return g_parent;
  }
}

// Leaves garbage where the next call's stack frame will be, so that a sender
// that forgot to zero part of its record would send the garbage.
[[gnu::noinline]] void SoilStack() {
  // volatile keeps the compiler from dropping writes that nothing reads.
  volatile char junk[96 * 1024];
  for (volatile char& c : junk) c = static_cast<char>(0xCC);
}

void CallSender(const EmitRequest& request, const wchar_t* text) {
  CMsgCenter& center = *g_center;
  // Runs on the thread that makes the call, since each thread has its own stack.
  SoilStack();
  switch (request.notification) {
    case NTF_BROWSER_CREATED:
      center.NotifyBrowserCreated(request.browserId, reinterpret_cast<HWND>(static_cast<intptr_t>(request.a)));
      break;
    case NTF_HELLO: center.SendHello(); break;
    case NTF_LOAD_END: center.NotifyLoadEnd(request.browserId, request.a != 0, request.b, request.c); break;
    case NTF_SCRIPT_CALL: center.NotifyScriptCall(request.browserId, text); break;
    case NTF_CURSOR_CHANGED: center.NotifyCursorChanged(request.browserId, request.a); break;
    case NTF_POPUP_REQUESTED: center.NotifyPopupRequested(request.browserId, text); break;
    case NTF_TITLE_CHANGED: center.NotifyTitleChanged(request.browserId, text); break;
    case NTF_RESERVED_TEXT: center.NotifyReservedText(request.browserId, text); break;
    case NTF_COOKIES: center.NotifyCookies(request.browserId, text); break;
    case NTF_FRAME_PAINTED: center.NotifyFramePainted(request.browserId); break;
    default: break;
  }
}

void Emit(const std::vector<uint8_t>& payload) {
  EmitRequest request{};
  // A payload shorter than the request leaves the remaining fields zero.
  memcpy(&request, payload.data(), std::min(payload.size(), sizeof(request)));
  // Counts whole UTF-16 units only: 7 bytes after the request give 3 units, and the odd byte is
  // ignored.
  std::wstring text(payload.size() > sizeof(request) ? (payload.size() - sizeof(request)) / 2 : 0, L'\0');
  if (!text.empty()) memcpy(text.data(), payload.data() + sizeof(request), text.size() * sizeof(wchar_t));
  text = text.c_str();  // up to the terminator
  const wchar_t* textArg = request.textIsNull ? nullptr : text.c_str();
  if (request.fromOtherThread) {
    // The lambda captures locals by reference, so the join must come before this function returns.
    std::thread([&] { CallSender(request, textArg); }).join();
  } else {
    CallSender(request, textArg);
  }
}

void RunRequest(ULONG_PTR request, const std::vector<uint8_t>& payload) {
  switch (request) {
    case kBarrier: {
      // The heap count is read while this request's own payload copy is still allocated.
      const BarrierReport report{LiveHeapBlocks(), g_dispatched};
      SendReport(kBarrierReached, &report, sizeof(report));
      break;
    }
    case kEmit: Emit(payload); break;
    case kSetCenterParent: {
      int32_t which = 0;
      memcpy(&which, payload.data(), std::min(payload.size(), sizeof(which)));
      g_center->SetCallBack(new FixedParentCallBack(ParentFor(static_cast<CenterParent>(which))));
      break;
    }
    // GetMessageW reports the quit only once the posted messages already waiting have been taken.
    case kExit: PostQuitMessage(0); break;
    default: break;
  }
}

// The probe's requests travel through its own queue, behind the center's
// posted commands; each carries a heap copy of its payload, freed when it runs.
LRESULT CALLBACK ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA && lParam) {
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const uint8_t*>(data.lpData);
    // The sender's data is valid only during the send, hence the copy. A null lpData gives an
    // empty payload whatever cbData says.
    auto payload = std::make_unique<std::vector<uint8_t>>(bytes, bytes + (bytes ? data.cbData : 0));
    // Ownership passes to the queued message only if the post succeeds; otherwise the copy is
    // freed here.
    if (PostMessageW(hWnd, WM_APP, data.dwData, reinterpret_cast<LPARAM>(payload.get()))) payload.release();
    return 0;
  }
  if (message == WM_APP) {
    std::unique_ptr<std::vector<uint8_t>> payload(reinterpret_cast<std::vector<uint8_t>*>(lParam));
    RunRequest(wParam, *payload);
    return 0;
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND CreateProbe() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.lpszClassName = L"CenterProbe";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, L"CenterProbe", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

bool HasArgument(const std::vector<std::wstring>& args, const std::wstring& wanted) {
  for (const std::wstring& arg : args) {
    if (arg == wanted) return true;
  }
  return false;
}

CenterParent InitialCenterParent(const std::vector<std::wstring>& args) {
  if (HasArgument(args, L"--center-parent=none")) return CenterParent::kNone;
  if (HasArgument(args, L"--center-parent=dead")) return CenterParent::kDead;
  return CenterParent::kReal;
}

}  // namespace

TEST_CHILD_MODE(center) {
  const std::wstring prefix = L"--hPWnd=";
  if (args.empty() || !args[0].starts_with(prefix)) return 2;
  // The prefix is 8 characters, so "--hPWnd=1234" is parsed from "1234", as decimal.
  g_parent = reinterpret_cast<HWND>(static_cast<intptr_t>(_wtoi64(args[0].c_str() + prefix.size())));
  const HWND probe = CreateProbe();

  CefRefPtr<CMsgCenter> center = new CMsgCenter;
  g_center = center.get();
  if (!HasArgument(args, L"--no-manager")) center->SetBrowserMgr(new RecordingBrowserMgr(ReportCall));
  center->SetCallBack(new FixedParentCallBack(ParentFor(InitialCenterParent(args))));
  center->Create();
  const ReadyReport ready{reinterpret_cast<intptr_t>(probe), reinterpret_cast<intptr_t>(center->GetWnd())};
  SendReport(kReady, &ready, sizeof(ready));

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Counted before the dispatch, so a call made while the first message runs is reported with 1.
    ++g_dispatched;
    DispatchMessageW(&message);
  }
  g_center = nullptr;
  center = nullptr;
  DestroyWindow(probe);
  return 0;
}
