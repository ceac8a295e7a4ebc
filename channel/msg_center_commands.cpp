// The in-bound half of the message center: copying each command out of the
// parent's WM_COPYDATA, posting it, and running it when the post arrives.
//
// Heap blocks travel in wParam / lParam of the post. OnCopyData hands them
// over only when PostMessageW succeeded; otherwise they are freed at once.
// DispatchCommand takes them back and frees them, whether or not a manager
// is there to run the command. Only blocks that this center posted are
// taken: any process may post to the window. Which commands are posted
// while others still wait is command_admission.h's.

#include <memory>
#include <string>

#include "channel/account_cookies.h"
#include "channel/channel_text.h"
#include "channel/inbound_payload.h"
#include "channel/msg_center.h"
#include "utils/log.h"

namespace {

template <class T>
WPARAM AsParam(const std::unique_ptr<T>& block) {
  return reinterpret_cast<WPARAM>(block.get());
}
WPARAM AsParam(WPARAM value) { return value; }

size_t BlockBytes(const std::unique_ptr<char[]>&) { return sizeof(ChannelRecord::text); }
size_t BlockBytes(const std::unique_ptr<wchar_t[]>& text) { return (wcslen(text.get()) + 1) * sizeof(wchar_t); }
size_t BlockBytes(const std::unique_ptr<int32_t>&) { return sizeof(int32_t); }
size_t BlockBytes(const std::unique_ptr<ChannelRecord>&) { return sizeof(ChannelRecord); }

std::unique_ptr<char[]> TextCopy(const InboundPayload& payload) {
  auto text = std::make_unique<char[]>(sizeof(ChannelRecord::text));
  payload.CopyTextAt(offsetof(ChannelRecord, text), text.get(), sizeof(ChannelRecord::text));
  return text;
}

std::unique_ptr<int32_t> IdCell(const InboundPayload& payload) {
  return std::make_unique<int32_t>(payload.Int32At(offsetof(ChannelRecord, browserId)));
}

HWND HandleFrom(int32_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

// Parent coordinates are not checked: x + width wraps around instead of
// overflowing.
int32_t Far(int32_t start, int32_t extent) {
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(extent));
}

}  // namespace

// Called once the post carries the block: from now on the dispatcher owns
// it, and the waiting commands count it.
template <class T>
void CMsgCenter::HandOver(std::unique_ptr<T>& block) {
  const size_t bytes = BlockBytes(block);
  m_postedBlocks.emplace(AsParam(block), bytes);
  ++m_waiting.blocks;
  m_waiting.bytes += bytes;
  static_cast<void>(block.release());
}

template <class WParamBlock, class LParamBlock>
bool CMsgCenter::PostCommand(UINT message, WParamBlock wParam, LParamBlock lParam) {
  // Without a window the post would go to the thread, where no dispatcher
  // frees the blocks; a failed post never reaches the dispatcher either. In
  // both cases the blocks are freed here, as wParam and lParam go.
  if (!m_hWnd || !PostMessageW(m_hWnd, message, AsParam(wParam), static_cast<LPARAM>(AsParam(lParam)))) return false;
  HandOver(wParam);
  HandOver(lParam);
  m_newestMove = nullptr;
  return true;
}

template <class T>
std::unique_ptr<T> CMsgCenter::Claim(WPARAM param) {
  const auto block = m_postedBlocks.find(param);
  if (block == m_postedBlocks.end()) return nullptr;
  --m_waiting.blocks;
  m_waiting.bytes -= block->second;
  m_postedBlocks.erase(block);
  if (param == reinterpret_cast<WPARAM>(m_newestMove)) m_newestMove = nullptr;
  return std::unique_ptr<T>(reinterpret_cast<typename std::unique_ptr<T>::pointer>(param));
}

LRESULT CMsgCenter::OnCopyData(const COPYDATASTRUCT* data) {
  const InboundPayload payload(data->lpData, data->cbData);
  const ULONG_PTR id = data->dwData;
  if (!IsInboundCommand(id)) return 0;
  switch (AdmitCommand(ClassOf(id, payload), IsWellFormed(id, payload), m_waiting)) {
    case Admission::kPost: PostFromPayload(id, payload); break;
    case Admission::kMergeElsePost:
      if (!MergeMove(payload)) PostFromPayload(id, payload);
      break;
    case Admission::kMergeElseDrop:
      if (!MergeMove(payload)) CountDropped();
      break;
    case Admission::kDrop: CountDropped(); break;
  }
  return 0;
}

void CMsgCenter::PostFromPayload(ULONG_PTR id, const InboundPayload& payload) {
  if (m_dropped && m_waiting.blocks < kSoftBoundBlocks && m_waiting.bytes < kSoftBoundBytes) {
    WriteLog(L"Channel: %u commands dropped while the main thread was behind", m_dropped);
    m_dropped = 0;
  }
  switch (id) {
    case CMD_QUIT: PostQuit(); break;
    case CMD_LOAD_URL: PostCommand(WM_CMD_LOAD_URL, TextCopy(payload), IdCell(payload)); break;
    case CMD_SET_ACCOUNT_COOKIES: PostCommand(WM_CMD_SET_ACCOUNT_COOKIES, payload.WideCopyAt(0), WPARAM{0}); break;
    case CMD_CLEAR_COOKIES:
      PostCommand(WM_CMD_CLEAR_COOKIES, payload.WideCopyAt(offsetof(ChannelRecord, text)), WPARAM{0});
      break;
    case CMD_NOTIFY_MOVE: PostCommand(WM_CMD_NOTIFY_MOVE, WPARAM{0}, IdCell(payload)); break;
    case CMD_CREATE_BROWSER: PostCommand(WM_CMD_CREATE_BROWSER, WPARAM{id}, payload.RecordCopy()); break;
    case CMD_CLOSE_BROWSER: PostCommand(WM_CMD_CLOSE_BROWSER, IdCell(payload), WPARAM{0}); break;
    case CMD_INPUT_EVENT: {
      std::unique_ptr<ChannelRecord> record = payload.RecordCopy();
      ChannelRecord* move = record->code == WM_MOUSEMOVE ? record.get() : nullptr;
      if (PostCommand(WM_CMD_INPUT_EVENT, WPARAM{id}, std::move(record))) m_newestMove = move;
      break;
    }
    case CMD_MOVE_BROWSER: PostCommand(WM_CMD_MOVE_BROWSER, WPARAM{id}, payload.RecordCopy()); break;
    case CMD_RELOAD: PostCommand(WM_CMD_RELOAD, WPARAM{id}, payload.RecordCopy()); break;
    case CMD_SCRIPT_CALLBACK: PostCommand(WM_CMD_SCRIPT_CALLBACK, WPARAM{id}, payload.RecordCopy()); break;
    case CMD_GET_COOKIES: PostCommand(WM_CMD_GET_COOKIES, TextCopy(payload), IdCell(payload)); break;
    default: break;
  }
}

// One quit waiting is enough. Should even its post fail while the window
// is there (another process may fill the window's queue), the quit runs at
// once: it only asks for the cookie flush, whose end quits the loop.
void CMsgCenter::PostQuit() {
  if (m_quitWaiting) return;
  if (PostCommand(WM_CMD_QUIT, WPARAM{0}, WPARAM{0})) {
    m_quitWaiting = true;
  } else if (m_browserMgr && IsWindow(m_hWnd)) {
    m_browserMgr->Quit();
  }
}

bool CMsgCenter::MergeMove(const InboundPayload& payload) {
  if (!m_newestMove || m_newestMove->browserId != payload.Int32At(offsetof(ChannelRecord, browserId))) return false;
  m_newestMove->param1 = payload.Int32At(offsetof(ChannelRecord, param1));
  m_newestMove->param2 = payload.Int32At(offsetof(ChannelRecord, param2));
  return true;
}

void CMsgCenter::CountDropped() {
  if (m_dropped++ == 0) {
    WriteLog(L"Channel: the main thread is behind (%u commands waiting); dropping commands",
             static_cast<unsigned>(m_waiting.blocks));
  }
}

// A post whose blocks are not ours (sent by another process) runs nothing.
LRESULT CMsgCenter::DispatchCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto lBlock = static_cast<WPARAM>(lParam);
  switch (message) {
    case WM_CMD_LOAD_URL:
    case WM_CMD_GET_COOKIES: {
      std::unique_ptr<char[]> text = Claim<char[]>(wParam);
      std::unique_ptr<int32_t> id = Claim<int32_t>(lBlock);
      if (text && id) RunTextCommand(message, text.get(), *id);
      break;
    }
    case WM_CMD_SET_ACCOUNT_COOKIES:
    case WM_CMD_CLEAR_COOKIES:
      if (std::unique_ptr<wchar_t[]> text = Claim<wchar_t[]>(wParam)) RunWideCommand(message, text.get());
      break;
    case WM_CMD_NOTIFY_MOVE:
    case WM_CMD_CLOSE_BROWSER:
      if (std::unique_ptr<int32_t> id = Claim<int32_t>(message == WM_CMD_NOTIFY_MOVE ? lBlock : wParam)) {
        RunIdCommand(message, *id);
      }
      break;
    case WM_CMD_CREATE_BROWSER:
    case WM_CMD_INPUT_EVENT:
    case WM_CMD_MOVE_BROWSER:
    case WM_CMD_RELOAD:
    case WM_CMD_SCRIPT_CALLBACK:
      if (std::unique_ptr<ChannelRecord> record = Claim<ChannelRecord>(lBlock)) RunRecordCommand(message, *record);
      break;
    case WM_CMD_QUIT:
      m_quitWaiting = false;
      if (m_browserMgr) m_browserMgr->Quit();
      break;
    default: break;  // 5122, 5123, 5129 and anything above 5135
  }
  return 0;
}

void CMsgCenter::RunTextCommand(UINT message, const char* text, int32_t id) {
  if (!m_browserMgr) return;
  if (message == WM_CMD_LOAD_URL) {
    m_browserMgr->LoadUrl(id, CefString(DecodeBase64Text(text)));
  } else {
    m_browserMgr->GetCookies(id, TextFromParent(text));
  }
}

void CMsgCenter::RunWideCommand(UINT message, const wchar_t* text) {
  if (!m_browserMgr) return;
  if (message == WM_CMD_SET_ACCOUNT_COOKIES) {
    SetAccountCookies(text);
  } else {
    m_browserMgr->ClearCookies(text);
  }
}

void CMsgCenter::RunIdCommand(UINT message, int32_t id) {
  if (!m_browserMgr) return;
  if (message == WM_CMD_NOTIFY_MOVE) {
    m_browserMgr->NotifyMoveOrResizeStarted(id);
  } else {
    m_browserMgr->CloseBrowser(id);
  }
}

void CMsgCenter::RunRecordCommand(UINT message, const ChannelRecord& r) {
  if (!m_browserMgr) return;
  switch (message) {
    case WM_CMD_CREATE_BROWSER:
      m_browserMgr->CreateBrowser(r.browserId, HandleFrom(r.param1), TextFromParent(r.text), r.param2,
                                  RECT{r.x, r.y, Far(r.x, r.width), Far(r.y, r.height)});
      m_browserMgr->SetBrowserRect(r.browserId, r.x, r.y, r.width, r.height);
      break;
    case WM_CMD_INPUT_EVENT:
      // The parent's wParam and lParam are 32-bit: WPARAM is unsigned, LPARAM signed.
      m_browserMgr->HandleInputMessage(r.browserId, static_cast<UINT>(r.code),
                                       static_cast<WPARAM>(static_cast<uint32_t>(r.param1)),
                                       static_cast<LPARAM>(r.param2));
      break;
    case WM_CMD_MOVE_BROWSER: m_browserMgr->SetBrowserRect(r.browserId, r.x, r.y, r.width, r.height); break;
    case WM_CMD_RELOAD: m_browserMgr->Reload(r.browserId, r.param2); break;
    case WM_CMD_SCRIPT_CALLBACK:
      m_browserMgr->SendScriptCallback(r.browserId, TextFromParent(r.text, kScriptCallbackBuffer - 1));
      break;
    default: break;
  }
}

void CMsgCenter::SetAccountCookies(const wchar_t* text) {
  const std::wstring cookies = text;
  const AccountCookies split = SplitAccountCookies(cookies);
  m_browserMgr->SetCookie(L"Q", m_accountCookieDomain, split.q);
  m_browserMgr->SetCookie(L"T", m_accountCookieDomain, split.t);
  m_browserMgr->SetCookieString(cookies);
}
