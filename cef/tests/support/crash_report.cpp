#include "support/crash_report.h"

#include <windows.h>

#include <atomic>

namespace testing_support {
namespace {

constexpr int kMostFrames = 64;

// What follows runs on a thread whose heap may be corrupted: it allocates
// nothing, writing from fixed buffers on the stack straight to the handle.
class Line {
 public:
  Line& Text(const char* text) {
    while (*text && used_ < sizeof buffer_ - 1) buffer_[used_++] = *text++;
    return *this;
  }
  Line& Hex(DWORD64 value) {
    char digits[19] = "0x";
    int shift = 60;
    while (shift > 0 && ((value >> shift) & 0xf) == 0) shift -= 4;
    int at = 2;
    for (; shift >= 0; shift -= 4) digits[at++] = "0123456789abcdef"[(value >> shift) & 0xf];
    digits[at] = '\0';
    return Text(digits);
  }
  Line& Decimal(int value) {
    char digits[12];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do digits[--at] = static_cast<char>('0' + value % 10); while ((value /= 10) > 0 && at > 0);
    return Text(digits + at);
  }
  // The file name of the module that holds `address`, or "?".
  Line& ModuleOffset(DWORD64 address) {
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH];
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module) ||
        !GetModuleFileNameW(module, path, MAX_PATH)) {
      return Text("?+").Hex(address);
    }
    const wchar_t* name = path;
    for (const wchar_t* at = path; *at; ++at) {
      if (*at == L'\\' || *at == L'/') name = at + 1;
    }
    char narrow[MAX_PATH];
    size_t length = 0;
    for (; name[length] && length < MAX_PATH - 1; ++length) narrow[length] = static_cast<char>(name[length]);
    narrow[length] = '\0';
    return Text(narrow).Text("+").Hex(address - reinterpret_cast<DWORD64>(module));
  }
  void Write() {
    buffer_[used_++] = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), buffer_, used_, &written, nullptr);
    used_ = 0;
  }

 private:
  char buffer_[512];
  DWORD used_ = 0;
};

// One caller up from `context`; false at the end of the stack.
bool Unwind(CONTEXT& context) {
  DWORD64 imageBase = 0;
  PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
  if (!function) {
    // A leaf function: its return address is on top of the stack.
    context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
    context.Rsp += sizeof(DWORD64);
  } else {
    void* handlerData = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                     nullptr);
  }
  return context.Rip != 0;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* exception) {
  // A second thread failing meanwhile waits for the first's report; the
  // report's own fault (a stack it cannot walk) ends the process.
  static std::atomic<DWORD> reporter{0};
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  DWORD none = 0;
  if (!reporter.compare_exchange_strong(none, GetCurrentThreadId())) {
    if (none == GetCurrentThreadId()) TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    Sleep(INFINITE);
  }
  Line line;
  line.Text("unhandled exception ").Hex(record.ExceptionCode).Text(" on thread ").Hex(GetCurrentThreadId());
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
    line.Text(record.ExceptionInformation[0] ? " (write to " : " (read of ").Hex(record.ExceptionInformation[1]).Text(")");
  }
  line.Write();
  CONTEXT context = *exception->ContextRecord;
  for (int frame = 0; frame < kMostFrames; ++frame) {
    line.Text("  #").Decimal(frame).Text(" ").ModuleOffset(context.Rip).Write();
    if (!Unwind(context)) break;
  }
  TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashes() { SetUnhandledExceptionFilter(OnUnhandled); }

}  // namespace testing_support
