// The in-bound half of the message center: copying each command out of the
// parent's WM_COPYDATA into the center's queue, waking the main thread, and
// running the waiting commands when the wake-up arrives.
//
// Each command keeps only what it reads (queued_command.h). Which commands
// are queued while others still wait is command_admission.h's. The queue
// is the center's own, so no post carries a command: any process may post
// to the window, and a post of a private number runs nothing but the
// center's own wake-up (and WM_CMD_QUIT, which the watchdog posts).

#include <string>

#include "channel/account_cookies.h"
#include "channel/channel_text.h"
#include "channel/msg_center.h"
#include "utils/log.h"

namespace {

// Posted to the window to run the waiting commands; wParam is the center's
// token.
constexpr UINT kWakeMessage = WM_USER + 4112;

HWND HandleFrom(int32_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

// Parent coordinates are not checked: x + width wraps around instead of
// overflowing.
int32_t Far(int32_t start, int32_t extent) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(extent));
}

unsigned KiB(size_t bytes) { return static_cast<unsigned>(bytes >> 10); }

}  // namespace

LRESULT CMsgCenter::OnCopyData(const COPYDATASTRUCT* data) {
  const InboundPayload payload(data->lpData, data->cbData);
  if (!IsInboundCommand(data->dwData)) return 0;
  const auto id = static_cast<uint32_t>(data->dwData);
  switch (AdmitCommand(ClassOf(id, payload), IsWellFormed(id, payload), CopyCostOf(id, payload),
                       m_queue.Waiting())) {
    case Admission::kQueue: Queue(CopyCommand(id, payload)); break;
    case Admission::kMergeElseQueue: {
      QueuedCommand command = CopyCommand(id, payload);
      if (!m_queue.MergeIntoNewest(command)) Queue(std::move(command));
      break;
    }
    case Admission::kMergeElseDrop:
      if (!m_queue.MergeIntoNewest(CopyCommand(id, payload))) {
        CountDropped(&DroppedCommands::replaceable, L"mouse and browser moves that later ones replace");
      }
      break;
    case Admission::kDropMalformed: CountDropped(&DroppedCommands::malformed, L"malformed ones"); break;
    case Admission::kDropPastMemoryBound:
      CountDropped(&DroppedCommands::pastMemoryBound, L"every one but a quit, at the memory bound");
      break;
  }
  return 0;
}

// Should no wake-up be possible (the window is gone), nothing would run the
// command: it is dropped, but a quit runs at once while the window is there
// (it only asks for the cookie flush, whose end quits the loop).
void CMsgCenter::Queue(QueuedCommand command) {
  const bool quit = command.message == WM_CMD_QUIT;
  if (quit && m_quitWaiting) return;  // one waiting quit is enough
  if (!ArrangeWake()) {
    if (quit && m_browserMgr && IsWindow(m_hWnd)) m_browserMgr->Quit();
    return;
  }
  if (quit) m_quitWaiting = true;
  m_queue.Push(std::move(command));
}

// Without a window the post would go to the thread, where nothing runs the
// queue. Another process may fill the thread's queue of posted messages
// (10,000 at most); a timer's message is not queued, so it still comes.
bool CMsgCenter::ArrangeWake() {
  if (m_wakeArranged) return true;
  if (!m_hWnd) return false;
  m_wakeArranged = PostMessageW(m_hWnd, kWakeMessage, m_wakeToken, 0) ||
                   SetTimer(m_hWnd, m_wakeToken, USER_TIMER_MINIMUM, nullptr);
  return m_wakeArranged;
}

// A command may run a nested message loop: a SendMessageW to the parent
// takes the parent's WM_COPYDATA meanwhile, a modal loop dispatches posts.
// Commands that come then are queued behind the rest and arrange a wake-up
// of their own; should a nested loop deliver it, that run goes on from the
// oldest waiting command, so the order holds either way. Only the commands
// waiting when the run begins are run: later ones wait behind what the
// loop has posted meanwhile.
void CMsgCenter::RunWaiting() {
  m_wakeArranged = false;
  const uint64_t last = m_queue.Pushed();
  QueuedCommand command;
  while (m_queue.Taken() < last && m_queue.TakeOldest(command)) RunCommand(command);
  if (!m_queue.Empty()) ArrangeWake();
  LogDropsOnceCaughtUp();
}

void CMsgCenter::OnWakeTimer(WPARAM timer) {
  if (timer != m_wakeToken) return;
  KillTimer(m_hWnd, timer);
  RunWaiting();
}

void CMsgCenter::CountDropped(uint32_t DroppedCommands::*reason, const wchar_t* what) {
  if (m_dropped.*reason == 0) {
    WriteLog(L"Channel: the main thread is behind (%u commands, %u KiB waiting); dropping commands: %s",
             static_cast<unsigned>(m_queue.Waiting().count), KiB(m_queue.Waiting().bytes), what);
  }
  ++(m_dropped.*reason);
}

void CMsgCenter::LogDropsOnceCaughtUp() {
  const DroppedCommands& d = m_dropped;
  if (m_queue.Waiting().bytes >= kSoftBoundBytes || d.malformed + d.replaceable + d.pastMemoryBound == 0) return;
  WriteLog(L"Channel: while the main thread was behind, %u malformed commands, %u mouse and browser moves and %u "
           L"commands at the memory bound were dropped",
           d.malformed, d.replaceable, d.pastMemoryBound);
  m_dropped = {};
}

// A post of a private number runs nothing unless it is the center's own
// wake-up, or a quit: the watchdog posts WM_CMD_QUIT when the parent ends.
LRESULT CMsgCenter::DispatchCommand(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_CMD_QUIT) {
    if (m_browserMgr) m_browserMgr->Quit();
  } else if (message == kWakeMessage && wParam == m_wakeToken) {
    RunWaiting();
  }
  return 0;
}

void CMsgCenter::RunCommand(const QueuedCommand& c) {
  if (c.message == WM_CMD_QUIT) m_quitWaiting = false;
  if (!m_browserMgr) return;
  switch (c.message) {
    case WM_CMD_LOAD_URL: m_browserMgr->LoadUrl(c.browserId, CefString(DecodeBase64Text(c.text.c_str()))); break;
    case WM_CMD_SET_ACCOUNT_COOKIES: SetAccountCookies(c.wide); break;
    case WM_CMD_CLEAR_COOKIES: m_browserMgr->ClearCookies(c.wide); break;
    case WM_CMD_NOTIFY_MOVE: m_browserMgr->NotifyMoveOrResizeStarted(c.browserId); break;
    case WM_CMD_CREATE_BROWSER:
      m_browserMgr->CreateBrowser(c.browserId, HandleFrom(c.param1), TextFromParent(c.text.c_str()), c.param2,
                                  RECT{c.x, c.y, Far(c.x, c.width), Far(c.y, c.height)});
      m_browserMgr->SetBrowserRect(c.browserId, c.x, c.y, c.width, c.height);
      break;
    case WM_CMD_CLOSE_BROWSER: m_browserMgr->CloseBrowser(c.browserId); break;
    case WM_CMD_INPUT_EVENT:
      // The parent's wParam and lParam are 32-bit: WPARAM is unsigned, LPARAM signed.
      m_browserMgr->HandleInputMessage(c.browserId, static_cast<UINT>(c.code),
                                       static_cast<WPARAM>(static_cast<uint32_t>(c.param1)),
                                       static_cast<LPARAM>(c.param2));
      break;
    case WM_CMD_MOVE_BROWSER: m_browserMgr->SetBrowserRect(c.browserId, c.x, c.y, c.width, c.height); break;
    case WM_CMD_QUIT: m_browserMgr->Quit(); break;
    case WM_CMD_RELOAD: m_browserMgr->Reload(c.browserId, c.param2); break;
    case WM_CMD_SCRIPT_CALLBACK:
      // The copy already holds at most the 40,959 bytes the callback reads.
      m_browserMgr->SendScriptCallback(c.browserId, TextFromParent(c.text.c_str(), kScriptCallbackBuffer - 1));
      break;
    case WM_CMD_GET_COOKIES: m_browserMgr->GetCookies(c.browserId, TextFromParent(c.text.c_str())); break;
    default: break;
  }
}

void CMsgCenter::SetAccountCookies(const std::wstring& cookies) {
  const AccountCookies split = SplitAccountCookies(cookies);
  m_browserMgr->SetCookie(L"Q", m_accountCookieDomain, split.q);
  m_browserMgr->SetCookie(L"T", m_accountCookieDomain, split.t);
  m_browserMgr->SetCookieString(cookies);
}
