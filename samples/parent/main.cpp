// A reference parent application: what a parent must do to show a page
// through BrowserHost.exe.
//
//   1. Create a window and the browser's pixel memory (a named mapping).
//   2. Start BrowserHost.exe with --hPWnd=<the window's handle>.
//   3. On NTF_HELLO create browser 1; on NTF_BROWSER_CREATED load the page.
//   4. Answer the page's script calls (NTF_SCRIPT_CALL) with
//      CMD_SCRIPT_CALLBACK; press the button the demo page names.
//   5. Once the load has ended and the page had time to paint (after the
//      last answer, too), write the pixel memory to a PNG file and quit
//      the host.
//
// Every notification is printed as one line; the last line is the PNG's path.
//
//   parent_sample.exe [--out=<png>] [--size=<width>x<height>] [--host=<exe>] [URL]
//
// Without a URL it shows the demo page that it carries.

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "channel/channel_record.h"
#include "samples/parent/png_file.h"

namespace {

constexpr int32_t kBrowserId = 1;
constexpr DWORD kSettleMs = 1500;   // after the load ends, before the snapshot
constexpr DWORD kGiveUpMs = 60000;  // the whole run

struct Options {
  std::wstring url;
  std::wstring out;
  std::wstring host;
  int width = 1024;
  int height = 640;
};

// What the parent has learnt so far. Touched only by the main thread.
struct Progress {
  HWND host = nullptr;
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
Progress g_progress;

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir = path;
  return dir.substr(0, dir.rfind(L'\\'));
}

Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  options.out = ExeDirectory() + L"\\demo.png";
  options.host = ExeDirectory() + L"\\BrowserHost.exe";
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.starts_with(L"--out=")) options.out = arg.substr(6);
    else if (arg.starts_with(L"--host=")) options.host = arg.substr(7);
    else if (arg.starts_with(L"--size=")) swscanf(arg.c_str() + 7, L"%dx%d", &options.width, &options.height);
    else options.url = arg;
  }
  return options;
}

std::string Base64(const void* data, DWORD size) {
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  CryptBinaryToStringA(static_cast<const BYTE*>(data), size, flags, nullptr, &length);
  std::string text(length, '\0');
  CryptBinaryToStringA(static_cast<const BYTE*>(data), size, flags, text.data(), &length);
  text.resize(length);
  return text;
}

// The demo page as a data: URL, so that no server is needed.
std::string DemoPageUrl() {
  HRSRC resource = FindResourceW(nullptr, L"DEMO_PAGE", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = LoadResource(nullptr, resource);
  return "data:text/html;base64," + Base64(LockResource(loaded), SizeofResource(nullptr, resource));
}

std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

void Send(HWND window, uint32_t id, const ChannelRecord& record) {
  COPYDATASTRUCT data{};
  data.dwData = id;
  data.cbData = sizeof(record);
  data.lpData = const_cast<ChannelRecord*>(&record);
  SendMessageW(g_progress.host, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&data));
}

void SendCreateBrowser(HWND window, const Options& options) {
  auto record = std::make_unique<ChannelRecord>();
  record->browserId = kBrowserId;
  record->param1 = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
  record->param2 = 1;  // windowless
  record->width = options.width;
  record->height = options.height;
  Send(window, CMD_CREATE_BROWSER, *record);
}

void SendLoadUrl(HWND window, const std::string& url) {
  auto record = std::make_unique<ChannelRecord>();
  record->browserId = kBrowserId;
  strncpy(record->text, Base64(url.data(), static_cast<DWORD>(url.size())).c_str(), kRecordTextMax);
  Send(window, CMD_LOAD_URL, *record);
}

void SendQuit(HWND window) { Send(window, CMD_QUIT, ChannelRecord{}); }

void SendScriptCallback(HWND window, const std::string& utf8) {
  auto record = std::make_unique<ChannelRecord>();
  record->browserId = kBrowserId;
  strncpy(record->text, utf8.c_str(), kRecordTextMax);
  Send(window, CMD_SCRIPT_CALLBACK, *record);
}

// A left click at `point` of the view, as the parent forwards its user's.
void SendClick(HWND window, POINT point) {
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
    auto record = std::make_unique<ChannelRecord>();
    record->browserId = kBrowserId;
    record->code = static_cast<int32_t>(message);
    record->param1 = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
    record->param2 = static_cast<int32_t>(MAKELPARAM(point.x, point.y));
    Send(window, CMD_INPUT_EVENT, *record);
  }
}

// A script call's text: its arguments, separated by two TABs.
void OnScriptCall(const std::string& text) {
  if (text.rfind("regtocpp\t\t", 0) == 0) return;  // the page's registration
  int x = 0, y = 0;
  if (sscanf(text.c_str(), "button\t\t%d\t\t%d", &x, &y) == 2) {
    g_progress.presses.push_back(POINT{x, y});
    return;
  }
  std::string shown = text;
  for (size_t at = shown.find("\t\t"); at != std::string::npos; at = shown.find("\t\t", at)) shown.replace(at, 2, ", ");
  g_progress.answers.push_back("The parent got: " + shown);
}

// One line per notification.
void Print(ULONG_PTR id, const ChannelRecord& r) {
  switch (id) {
    case NTF_HELLO: printf("NTF_HELLO host=0x%08X\n", r.param1); break;
    case NTF_BROWSER_CREATED: printf("NTF_BROWSER_CREATED browser=%d window=0x%08X\n", r.browserId, r.param1); break;
    case NTF_LOAD_END:
      printf("NTF_LOAD_END browser=%d succeeded=%d status=%d error=%d\n", r.browserId, r.param1, r.param2, r.x);
      break;
    case NTF_FRAME_PAINTED: printf("NTF_FRAME_PAINTED browser=%d\n", r.browserId); break;
    case NTF_CURSOR_CHANGED: printf("NTF_CURSOR_CHANGED browser=%d cursor=%d\n", r.browserId, r.param1); break;
    case NTF_TITLE_CHANGED: printf("NTF_TITLE_CHANGED browser=%d \"%s\"\n", r.browserId, r.text); break;
    case NTF_POPUP_REQUESTED: printf("NTF_POPUP_REQUESTED browser=%d \"%s\"\n", r.browserId, r.text); break;
    case NTF_SCRIPT_CALL: printf("NTF_SCRIPT_CALL browser=%d \"%s\"\n", r.browserId, r.text); break;
    case NTF_COOKIES: printf("NTF_COOKIES request=%d \"%s\"\n", r.browserId, r.text); break;
    default: printf("notification %u browser=%d\n", static_cast<unsigned>(id), r.browserId); break;
  }
  fflush(stdout);
}

void OnNotification(ULONG_PTR id, const ChannelRecord& record) {
  Print(id, record);
  if (id == NTF_HELLO) g_progress.host = reinterpret_cast<HWND>(static_cast<intptr_t>(record.param1));
  if (id == NTF_BROWSER_CREATED && record.browserId == kBrowserId) g_progress.browserCreated = true;
  if (id == NTF_SCRIPT_CALL && record.browserId == kBrowserId) OnScriptCall(record.text);
  if (id == NTF_LOAD_END && record.browserId == kBrowserId && !g_progress.loadEnded) {
    g_progress.loadEnded = true;
    g_progress.loadEndedAt = GetTickCount();
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    // The host sends whole records; anything shorter is not ours.
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->cbData == sizeof(ChannelRecord)) {
      auto record = std::make_unique<ChannelRecord>();
      memcpy(record.get(), data->lpData, sizeof(ChannelRecord));
      OnNotification(data->dwData, *record);
    }
    return 0;
  }
  if (message == kFramePaintedMessage) {
    ++g_progress.paintMessages;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateParentWindow(const Options& options) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ParentSampleWindow";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, L"Parent sample", WS_OVERLAPPEDWINDOW, 0, 0,
                         options.width, options.height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// The pixel memory of browser 1: the host paints into it, we read it.
HANDLE CreatePixelMemory() {
  std::wstring name = std::wstring(kPixelMemoryPrefix) + std::to_wstring(kBrowserId);
  return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kPixelMemoryBytes, name.c_str());
}

HANDLE StartHost(const Options& options, HWND window) {
  std::wstring commandLine = L"\"" + options.host + L"\" --hPWnd=" +
                             std::to_wstring(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(options.host.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Runs the steps of the header comment; false when the host ends early or
// nothing happens in time.
bool ShowPage(HWND window, HANDLE hostProcess, const Options& options, const std::string& url) {
  bool createSent = false, loadSent = false;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kGiveUpMs) {
    if (MsgWaitForMultipleObjects(1, &hostProcess, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
      fprintf(stderr, "BrowserHost.exe ended early\n");
      return false;
    }
    PumpMessages();
    if (g_progress.host && !createSent) {
      SendCreateBrowser(window, options);
      createSent = true;
    }
    if (g_progress.browserCreated && !loadSent) {
      SendLoadUrl(window, url);
      loadSent = true;
    }
    // Sent from here, not from inside the host's own WM_COPYDATA.
    for (; !g_progress.presses.empty(); g_progress.presses.pop_front()) SendClick(window, g_progress.presses.front());
    for (; !g_progress.answers.empty(); g_progress.answers.pop_front()) {
      printf("CMD_SCRIPT_CALLBACK browser=%d \"%s\"\n", kBrowserId, g_progress.answers.front().c_str());
      SendScriptCallback(window, g_progress.answers.front());
      g_progress.answeredAt = GetTickCount();
    }
    const bool settled = GetTickCount() - g_progress.loadEndedAt >= kSettleMs &&
                         (!g_progress.answeredAt || GetTickCount() - g_progress.answeredAt >= kSettleMs);
    if (g_progress.loadEnded && settled) return true;
  }
  fprintf(stderr, "gave up after %lu ms\n", kGiveUpMs);
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string url = options.url.empty() ? DemoPageUrl() : Utf8(options.url);

  HWND window = CreateParentWindow(options);
  HANDLE pixelMemory = CreatePixelMemory();
  HANDLE hostProcess = window && pixelMemory ? StartHost(options, window) : nullptr;
  if (!hostProcess) {
    fprintf(stderr, "could not start %ls\n", options.host.c_str());
    return 1;
  }

  const bool shown = ShowPage(window, hostProcess, options, url);
  bool written = false;
  if (shown) {
    const auto* pixels = static_cast<const uint8_t*>(MapViewOfFile(pixelMemory, FILE_MAP_READ, 0, 0, 0));
    written = pixels && WritePng(options.out, pixels, options.width, options.height);
    printf("%d paint messages\n", g_progress.paintMessages);
  }
  if (g_progress.host) SendQuit(window);
  if (WaitForSingleObject(hostProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(hostProcess, 1);

  if (!written) return 1;
  printf("%ls\n", options.out.c_str());
  return 0;
}
