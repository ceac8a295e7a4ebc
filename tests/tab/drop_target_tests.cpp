// Drops into the browser's own window are switched off; a drop target that
// the parent application registered on its own child window survives.

#include <gtest/gtest.h>
#include <ole2.h>

#include <string>

#include "support/child_mode.h"
#include "support/process.h"
#include "tab/drop_target.h"
#include "tests/parent/child_process.h"

namespace tab_tests {
namespace {

// A drop target that accepts nothing; it lives on its owner's stack.
class NullDropTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID_IDropTarget ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override { return Refuse(effect); }

 private:
  static HRESULT Refuse(DWORD* effect) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
};

// A window with one child window that has a drop target, on the calling
// thread.
class WindowWithDropTarget {
 public:
  explicit WindowWithDropTarget(const std::wstring& title) {
    OleInitialize(nullptr);
    m_window = CreateWindowExW(0, L"STATIC", title.c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                               nullptr);
    m_child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, m_window, nullptr, nullptr, nullptr);
    m_registered = RegisterDragDrop(m_child, &m_target);
  }
  ~WindowWithDropTarget() {
    DestroyWindow(m_window);
    OleUninitialize();
  }

  HWND Window() const { return m_window; }
  HRESULT Registered() const { return m_registered; }
  // S_OK when the drop target was still registered.
  HRESULT Revoke() const { return RevokeDragDrop(m_child); }

 private:
  NullDropTarget m_target;
  HWND m_window = nullptr;
  HWND m_child = nullptr;
  HRESULT m_registered = E_FAIL;
};

std::wstring OwnerTitle(DWORD processId) { return L"drop target owner " + std::to_wstring(processId); }

// args: the event it sets once its window exists, the event it waits for
// before it revokes its drop target itself. Exit code 0: the drop target
// was still registered then.
TEST_CHILD_MODE(drop_target_owner) {
  WindowWithDropTarget owner(OwnerTitle(GetCurrentProcessId()));
  if (owner.Registered() != S_OK) return 2;
  SetEvent(OpenEventW(EVENT_MODIFY_STATE, FALSE, args.at(0).c_str()));
  WaitForSingleObject(OpenEventW(SYNCHRONIZE, FALSE, args.at(1).c_str()), 30000);
  return owner.Revoke() == S_OK ? 0 : 1;
}

TEST(BrowserDropTarget, IsRevokedOnTheBrowsersOwnWindow) {
  WindowWithDropTarget own(L"browser host window");
  ASSERT_EQ(S_OK, own.Registered());
  RevokeBrowserDropTarget(own.Window());
  EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, own.Revoke());
}

TEST(BrowserDropTarget, OfAnotherProcessesWindowIsLeftAlone) {
  const std::wstring ready = L"tab-tests-drop-ready-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring done = L"tab-tests-drop-done-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
  const HANDLE doneEvent = CreateEventW(nullptr, TRUE, FALSE, done.c_str());
  test_parent::ChildProcess owner;
  ASSERT_TRUE(owner.Start(testing_support::SelfPath(), {L"--child=drop_target_owner", ready, done}));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(readyEvent, 30000));
  const HWND window = FindWindowW(L"Static", OwnerTitle(owner.Id()).c_str());
  ASSERT_NE(nullptr, window);
  RevokeBrowserDropTarget(window);
  SetEvent(doneEvent);
  EXPECT_EQ(0u, owner.WaitForExit(30000));
  CloseHandle(doneEvent);
  CloseHandle(readyEvent);
}

}  // namespace
}  // namespace tab_tests
