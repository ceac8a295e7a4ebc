#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "channel/channel_record.h"
#include "channel/command_admission.h"
#include "channel/msg_wnd_callback.h"
#include "include/cef_base.h"
#include "manager/browser_mgr.h"

// The host's end of the parent channel. Owns the message-only window of
// class "MsgWnd", announces it to the parent (NTF_HELLO), takes the parent's
// WM_COPYDATA commands and hands each to the browser manager, and sends the
// notifications.
//
// A command never runs inside the parent's SendMessageW: the window
// procedure copies what the command needs into heap blocks, posts one of the
// WM_CMD_ messages to its own window and returns; the command runs when the
// main thread's loop delivers the post. The commands waiting for the loop
// are bounded (command_admission.h); a dropped command is logged.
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
  // Copies one in-bound command and posts it to the window; returns 0.
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  // Runs one posted command and frees its heap blocks; returns 0.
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

  // Posts the command with its blocks; false (the blocks freed) when the
  // post failed.
  template <class WParamBlock, class LParamBlock>
  bool PostCommand(UINT message, WParamBlock wParam, LParamBlock lParam);
  // Copies and posts one admitted command.
  void PostFromPayload(ULONG_PTR id, const InboundPayload& payload);
  // Moves the newest waiting command, when it is a mouse move of the same
  // browser, to this move's position; false when there is none.
  bool MergeMove(const InboundPayload& payload);
  void PostQuit();
  void CountDropped();
  template <class T>
  void HandOver(std::unique_ptr<T>& block);
  void HandOver(WPARAM) {}
  // The block that one of our own posts carries in `param`; null for a value
  // this center never posted (another process may post anything to the
  // window), which is then neither used nor freed.
  template <class T>
  std::unique_ptr<T> Claim(WPARAM param);
  // The actions of the posted commands, by the blocks they carry; each runs
  // only while there is a manager.
  void RunTextCommand(UINT message, const char* text, int32_t id);
  void RunWideCommand(UINT message, const wchar_t* text);
  void RunIdCommand(UINT message, int32_t id);
  void RunRecordCommand(UINT message, const ChannelRecord& record);
  void SetAccountCookies(const wchar_t* text);
  void SendRecord(uint32_t id, const ChannelRecord& record);
  void SendText(uint32_t id, int32_t browserId, const wchar_t* text);
  void DropQueuedCommands();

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
  // Main thread: the heap blocks of posted commands that have not been
  // dispatched yet, with their sizes, and their sum.
  std::map<WPARAM, size_t> m_postedBlocks;
  WaitingCommands m_waiting;
  // The record of the newest posted command when it is a mouse move.
  ChannelRecord* m_newestMove = nullptr;
  // A CMD_QUIT is posted and not dispatched yet: a second one adds nothing.
  bool m_quitWaiting = false;
  // Commands dropped since the last one posted.
  uint32_t m_dropped = 0;

  IMPLEMENT_REFCOUNTING(CMsgCenter);
  DISALLOW_COPY_AND_ASSIGN(CMsgCenter);
};
