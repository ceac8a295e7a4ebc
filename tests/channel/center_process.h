#pragma once

// The test's side of a message center running in a child process: the test
// parent with the child launched under it, and the probe's requests
// (center_probe.h).

#include <optional>
#include <string>
#include <vector>

#include "tests/channel/center_probe.h"
#include "tests/channel/manager_call.h"
#include "tests/parent/test_parent.h"

struct CenterOptions {
  bool manager = true;
  center_probe::CenterParent centerParent = center_probe::CenterParent::kReal;
};

class CenterProcess {
 public:
  // Starts the child and waits for its ready report; Ready() tells whether
  // it came.
  explicit CenterProcess(const CenterOptions& options = {});
  ~CenterProcess();

  bool Ready() const { return m_center != nullptr; }
  test_parent::TestParent& Parent() { return m_parent; }
  HWND Center() const { return m_center; }

  // Sends a command to the center's window; the window procedure's answer.
  LRESULT Send(const test_parent::Command& command) { return m_parent.SendTo(m_center, command); }
  // Waits until everything sent before it has run in the child; the child's
  // live heap blocks at that moment.
  std::optional<int64_t> Barrier();
  // The manager calls reported since the previous TakeCalls, in order.
  std::vector<ManagerCall> TakeCalls();

  // Has the child call one sender (on a thread of its own with
  // `fromOtherThread`).
  void Emit(center_probe::EmitRequest request, const std::wstring& text = {});
  void SetCenterParent(center_probe::CenterParent which);

 private:
  LRESULT Request(center_probe::Request request, const void* data, size_t size);

  test_parent::TestParent m_parent;
  HWND m_probe = nullptr;
  HWND m_center = nullptr;
  uint64_t m_lastCall = 0;  // sequence of the last call TakeCalls returned
};
