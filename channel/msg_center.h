#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "channel/channel_record.h"
#include "channel/command_queue.h"
#include "channel/msg_wnd_callback.h"
#include "include/cef_base.h"
#include "manager/browser_mgr.h"

// The host's end of the parent channel. Owns the message-only window of
// class "MsgWnd", announces it to the parent (NTF_HELLO), takes the parent's
// WM_COPYDATA commands and hands each to the browser manager, and sends the
// notifications.
//
// A command never runs inside the parent's SendMessageW: the window
// procedure copies what the command reads into the center's own queue
// (command_queue.h), makes sure that one wake-up is posted to its window,
// and returns; the waiting commands run in order when the main thread's
// loop delivers the wake-up. One post for any number of commands: Windows
// takes at most 10,000 posted messages for a thread, and a backlog of the
// parent's commands may be far longer. The commands waiting are bounded
// (command_admission.h); what is dropped is logged and counted. Any process
// may post to the window, but only the center's own wake-up runs its queue;
// a posted WM_CMD_QUIT (the watchdog's) quits.
class CMsgCenter : public CefBase {
 public:
  CMsgCenter();

  // Takes `callBack`, drops the previous one, and asks the new one for the
  // parent window (a null interface leaves the parent window as it was).
  void SetCallBack(CefRefPtr<CMsgWndCallBack> callBack);
  // The receiver of every command; may be null, then commands are dropped.
  void SetBrowserMgr(CefRefPtr<CBrowserMgr> browserMgr);

  // Creates the message window on the calling thread, which must pump it,
  // and sends NTF_HELLO (carrying 0 when creation failed). True when the
  // window exists.
  bool Create();
  HWND GetWnd() const { return m_hWnd; }

  static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Copies one in-bound command into the queue and wakes the main thread;
  // returns 0.
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  // Handles one post of a private number (above WM_USER + 4096): the
  // center's wake-up runs the waiting commands, WM_CMD_QUIT quits, anything
  // else does nothing; returns 0.
  LRESULT DispatchCommand(UINT message, WPARAM wParam, LPARAM lParam);

  // Notification senders. Any thread may call them: they use only their own
  // stack and the parent window. Each blocks until the parent has processed
  // the record, and sends nothing while the parent window is 0 or gone.
  // Text is UTF-16; null is empty text.
  void SendHello();
  void NotifyBrowserCreated(int32_t browserId, HWND browserWnd);
  void NotifyLoadEnd(int32_t browserId, bool succeeded, int32_t statusCode, int32_t errorCode);
  void NotifyCursorChanged(int32_t browserId, int32_t cursorType);
  void NotifyScriptCall(int32_t browserId, const wchar_t* text);
  void NotifyPopupRequested(int32_t browserId, const wchar_t* url);
  void NotifyTitleChanged(int32_t browserId, const wchar_t* text);
  void NotifyReservedText(int32_t browserId, const wchar_t* text);
  void NotifyCookies(int32_t requestId, const wchar_t* text);
  void NotifyFramePainted(int32_t browserId);

 private:
  // The last reference must go on the window's thread: queued commands are
  // freed and the window is destroyed, so no message reaches a freed center.
  ~CMsgCenter() override;

  // The commands dropped since the main thread last caught up, by reason.
  struct DroppedCommands {
    uint32_t malformed = 0;
    uint32_t replaceable = 0;
    uint32_t pastMemoryBound = 0;
  };

  // Queues one admitted command, or drops it when no wake-up can be
  // arranged (there is no window).
  void Queue(QueuedCommand command);
  // Posts the wake-up unless one is on its way; a timer stands in when the
  // thread's queue of posted messages is full. False when neither can be
  // made.
  bool ArrangeWake();
  // Runs the commands that wait when it begins, oldest first.
  void RunWaiting();
  void OnWakeTimer(WPARAM timer);
  // Runs one command: the manager operation of its WM_CMD_ number, only
  // while there is a manager.
  void RunCommand(const QueuedCommand& command);
  void CountDropped(uint32_t DroppedCommands::*reason, const wchar_t* what);
  void LogDropsOnceCaughtUp();
  void SetAccountCookies(const std::wstring& cookies);
  void SendRecord(uint32_t id, const ChannelRecord& record);
  void SendText(uint32_t id, int32_t browserId, const wchar_t* text);

  // Main thread; set by Create and not changed after, so the watchdog thread
  // may post to it.
  HWND m_hWnd = nullptr;
  // Set by SetCallBack before the first notification and read by the senders
  // on any thread.
  HWND m_hParentWnd = nullptr;
  CefRefPtr<CMsgWndCallBack> m_callBack;  // main thread
  CefRefPtr<CBrowserMgr> m_browserMgr;    // main thread
  // The domain of the account cookies, read from the settings when the
  // center is made, not while it dispatches a record.
  const std::wstring m_accountCookieDomain;
  // Main thread: the commands waiting for the wake-up.
  CommandQueue m_queue;
  // What the wake-up carries in wParam (its timer's id too), so that no
  // other process's post of the same number runs the queue. Never 0.
  const WPARAM m_wakeToken;
  // A wake-up is posted, or its timer set, and has not arrived yet.
  bool m_wakeArranged = false;
  // A CMD_QUIT waits: a second one adds nothing.
  bool m_quitWaiting = false;
  DroppedCommands m_dropped;

  IMPLEMENT_REFCOUNTING(CMsgCenter);
  DISALLOW_COPY_AND_ASSIGN(CMsgCenter);
};
