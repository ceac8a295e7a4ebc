/*
 * Launches a child that runs a message center and turns the message traffic with it into blocking
 * calls for a test. Both window handles come from the child's ready report, so nothing else works
 * until the constructor has received it. Requests go to the probe window, while reports collect in
 * the parent, where Barrier and TakeCalls look them up. Call Barrier before TakeCalls, or calls
 * still queued in the child are missed.
 */
#include "tests/channel/center_process.h"

#include <cstring>

#include "support/process.h"

using namespace center_probe;

CenterProcess::CenterProcess(const CenterOptions& options) {
  std::vector<std::wstring> args{L"--child=center", m_parent.WindowArgument()};
  if (!options.manager) args.push_back(L"--no-manager");
  if (options.centerParent == CenterParent::kNone) args.push_back(L"--center-parent=none");
  if (options.centerParent == CenterParent::kDead) args.push_back(L"--center-parent=dead");
  if (!m_parent.Program().Start(testing_support::SelfPath(), args)) return;
  const std::optional<test_parent::Received> ready = m_parent.WaitFor(kReady);
  // An early return leaves both handles null: Ready() is then false and the destructor sends no
  // exit request.
  if (!ready || ready->bytes.size() != sizeof(ReadyReport)) return;
  ReadyReport report{};
  memcpy(&report, ready->bytes.data(), sizeof(report));
  m_probe = reinterpret_cast<HWND>(static_cast<intptr_t>(report.probe));
  m_center = reinterpret_cast<HWND>(static_cast<intptr_t>(report.center));
  m_parent.SetHost(m_center);
}

CenterProcess::~CenterProcess() {
  if (!m_probe) return;
  Request(kExit, nullptr, 0);
  m_parent.Program().WaitForExit(5000);
}

LRESULT CenterProcess::Request(center_probe::Request request, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return m_parent.SendTo(m_probe, test_parent::RawCommand(request, std::vector<uint8_t>(bytes, bytes + size)));
}

std::optional<int64_t> CenterProcess::Barrier() {
  Request(kBarrier, nullptr, 0);
  const std::optional<test_parent::Received> reached = m_parent.WaitFor(kBarrierReached, 30000);
  if (!reached || reached->bytes.size() != sizeof(BarrierReport)) return std::nullopt;
  BarrierReport report{};
  memcpy(&report, reached->bytes.data(), sizeof(report));
  return report.liveHeapBlocks;
}

std::vector<ManagerCall> CenterProcess::TakeCalls() {
  std::vector<ManagerCall> calls;
  for (const test_parent::Received& received : m_parent.AllReceived()) {
    // AllReceived also holds reports that were returned earlier, so the sequence filter keeps a
    // second TakeCalls from repeating them.
    if (received.id != kCall || received.sequence <= m_lastCall) continue;
    calls.push_back(DecodeCall(received.bytes));
    m_lastCall = received.sequence;
  }
  return calls;
}

void CenterProcess::Emit(EmitRequest request, const std::wstring& text) {
  // The terminator travels with the text: L"ab" takes 28 bytes of request plus 3 * 2 bytes, 34 in
  // all.
  std::vector<uint8_t> bytes(sizeof(request) + (text.size() + 1) * sizeof(wchar_t));
  memcpy(bytes.data(), &request, sizeof(request));
  memcpy(bytes.data() + sizeof(request), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  Request(kEmit, bytes.data(), bytes.size());
}

void CenterProcess::SetCenterParent(CenterParent which) {
  const auto value = static_cast<int32_t>(which);
  Request(kSetCenterParent, &value, sizeof(value));
}
