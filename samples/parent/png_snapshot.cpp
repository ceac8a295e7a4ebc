#include "samples/parent/png_snapshot.h"

#include <windows.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "samples/parent/host_channel.h"
#include "samples/parent/notification_log.h"
#include "samples/parent/png_file.h"

namespace {

constexpr int32_t kBrowserId = 1;
constexpr DWORD kSettleMs = 1500;   // after the load ends (and the last answer), before the snapshot
constexpr DWORD kGiveUpMs = 60000;  // the whole run

// What the parent has learnt so far. Touched only by the main thread.
struct Progress {
  HostChannel channel;
  bool browserCreated = false;
  bool loadEnded = false;
  DWORD loadEndedAt = 0;
  int paintMessages = 0;  // window message 0xF700
  // What the page's script calls ask for, done by the main loop: the texts
  // to answer, and where to press.
  std::deque<std::string> answers;
  std::deque<POINT> presses;
  DWORD answeredAt = 0;
};
Progress* g_progress = nullptr;

// A script call's text: its arguments, separated by two TABs.
void OnScriptCall(const std::string& text) {
  if (text.rfind("regtocpp\t\t", 0) == 0) return;  // the page's registration
  int x = 0, y = 0;
  if (sscanf(text.c_str(), "button\t\t%d\t\t%d", &x, &y) == 2) {
    g_progress->presses.push_back(POINT{x, y});
    return;
  }
  std::string shown = text;
  for (size_t at = shown.find("\t\t"); at != std::string::npos; at = shown.find("\t\t", at)) shown.replace(at, 2, ", ");
  g_progress->answers.push_back("The parent got: " + shown);
}

void OnNotification(ULONG_PTR id, const ChannelRecord& record) {
  PrintNotification(id, record);
  if (record.browserId != kBrowserId) return;
  if (id == NTF_BROWSER_CREATED) g_progress->browserCreated = true;
  if (id == NTF_SCRIPT_CALL) OnScriptCall(record.text);
  if (id == NTF_LOAD_END && !g_progress->loadEnded) {
    g_progress->loadEnded = true;
    g_progress->loadEndedAt = GetTickCount();
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto record = std::make_unique<ChannelRecord>();
    if (auto id = g_progress->channel.Receive(lParam, *record)) OnNotification(*id, *record);
    return 0;
  }
  if (message == kFramePaintedMessage) {
    ++g_progress->paintMessages;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHiddenWindow(const Options& options) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ParentSampleSnapshot";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"Parent sample", WS_OVERLAPPEDWINDOW, 0, 0, options.width,
                         options.height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// A left click at `point` of the view, as the parent forwards its user's.
void Click(POINT point) {
  const LPARAM at = MAKELPARAM(point.x, point.y);
  g_progress->channel.Input(kBrowserId, WM_LBUTTONDOWN, MK_LBUTTON, at);
  g_progress->channel.Input(kBrowserId, WM_LBUTTONUP, 0, at);
}

// Creates the browser, loads the page and does what its script calls ask
// for; false when the host ends early or nothing happens in time.
bool ShowPage(const Options& options, const std::string& url) {
  Progress& progress = *g_progress;
  bool createSent = false, loadSent = false;
  const HANDLE host = progress.channel.Process();
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kGiveUpMs) {
    if (MsgWaitForMultipleObjects(1, &host, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
      fprintf(stderr, "BrowserHost.exe ended early\n");
      return false;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (progress.channel.Connected() && !createSent) {
      progress.channel.CreateBrowser(kBrowserId, RECT{0, 0, options.width, options.height});
      createSent = true;
    }
    if (progress.browserCreated && !loadSent) {
      progress.channel.LoadUrl(kBrowserId, url);
      loadSent = true;
    }
    // Sent from here, not from inside the host's own WM_COPYDATA.
    for (; !progress.presses.empty(); progress.presses.pop_front()) Click(progress.presses.front());
    for (; !progress.answers.empty(); progress.answers.pop_front()) {
      printf("CMD_SCRIPT_CALLBACK browser=%d \"%s\"\n", kBrowserId, progress.answers.front().c_str());
      progress.channel.ScriptCallback(kBrowserId, progress.answers.front());
      progress.answeredAt = GetTickCount();
    }
    const bool settled = GetTickCount() - progress.loadEndedAt >= kSettleMs &&
                         (!progress.answeredAt || GetTickCount() - progress.answeredAt >= kSettleMs);
    if (progress.loadEnded && settled) return true;
  }
  fprintf(stderr, "gave up after %lu ms\n", kGiveUpMs);
  return false;
}

}  // namespace

int RunPngSnapshot(const Options& options, const std::string& url) {
  Progress progress;
  g_progress = &progress;
  HWND window = CreateHiddenWindow(options);
  const std::wstring name = std::wstring(kPixelMemoryPrefix) + std::to_wstring(kBrowserId);
  HANDLE pixelMemory =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPixelMemoryBytes, name.c_str());
  if (!window || !pixelMemory || !progress.channel.Start(options.host, window)) {
    fprintf(stderr, "could not start %ls\n", options.host.c_str());
    return 1;
  }

  bool written = false;
  if (ShowPage(options, url)) {
    const auto* pixels = static_cast<const uint8_t*>(MapViewOfFile(pixelMemory, FILE_MAP_READ, 0, 0, 0));
    written = pixels && WritePng(options.out, pixels, options.width, options.height);
    printf("%d paint messages\n", progress.paintMessages);
  }
  progress.channel.Quit();
  progress.channel.WaitForEnd(15000);
  g_progress = nullptr;

  if (!written) return 1;
  printf("%ls\n", options.out.c_str());
  return 0;
}
