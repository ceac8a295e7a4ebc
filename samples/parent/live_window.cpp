#include "samples/parent/live_window.h"

#include <cstdio>

#include "samples/parent/enter_edit.h"
#include "samples/parent/notification_log.h"
#include "samples/parent/page_cursor.h"
#include "samples/parent/text_codec.h"
#include "samples/parent/window_layout.h"

namespace layout = window_layout;

namespace {

constexpr UINT kRunLaterMessage = WM_APP + 1;
constexpr UINT kEnterMessage = WM_APP + 2;  // wParam: the text box's id
constexpr DWORD kHostEndMs = 15000;         // for the host to end after CMD_QUIT

constexpr size_t kShownDataUrl = 40;  // characters of a data: URL in the address bar

// NTF_TITLE_CHANGED also carries the page's first icon URL (empty when it
// has none); the caption shows only titles.
bool IsIconText(const std::string& text) {
  if (text.empty() || text.starts_with("data:image/")) return true;
  const size_t dot = text.rfind('.');
  const std::string ending = dot == std::string::npos ? "" : text.substr(dot);
  return text.find("://") != std::string::npos &&
         (ending == ".ico" || ending == ".png" || ending == ".svg" || ending == ".gif");
}

// The developer tools report their own title ("DevTools" while their
// front end loads, then "DevTools - <page>") under their page's id; the
// caption keeps the page's.
bool IsDevToolsTitle(const std::string& text) { return text == "DevTools" || text.starts_with("DevTools - "); }

// A URL as the address bar shows it: a long data: URL (the demo page) cut.
std::wstring ShownUrl(const std::string& url) {
  const std::wstring wide = FromUtf8(url);
  if (!url.starts_with("data:") || wide.size() <= kShownDataUrl + 20) return wide;
  return wide.substr(0, kShownDataUrl) + L"\u2026";
}

// What is typed into the address bar, as a URL: "example.com" or
// "127.0.0.1:8080/page" is taken as http.
std::string TypedUrl(const std::string& text) {
  const bool hasScheme = text.find("://") != std::string::npos || text.starts_with("about:") ||
                         text.starts_with("data:");
  return hasScheme ? text : "http://" + text;
}

HWND CreateControl(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
  HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return control;
}

}  // namespace

LiveWindow::LiveWindow(const Options& options, std::string firstUrl)
    : m_options(options), m_firstUrl(std::move(firstUrl)) {}

int LiveWindow::Run() {
  if (!Create()) {
    fprintf(stderr, "no window could be made (is there a display?)\n");
    return 2;
  }
  OpenBrowser(m_firstUrl);
  if (!m_views.front()->HasPixelMemory() || !m_channel.Start(m_options.host, m_window)) {
    fprintf(stderr, "could not start %ls\n", m_options.host.c_str());
    DestroyWindow(m_window);
    return 1;
  }
  ShowWindow(m_window, SW_SHOW);

  const HANDLE host = m_channel.Process();
  bool hostEnded = false;
  while (!m_quitSent && !hostEnded) {
    hostEnded = MsgWaitForMultipleObjects(1, &host, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0;
    MSG message;
    while (!m_quitSent && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  int exitCode = 1;
  if (m_quitSent) exitCode = m_channel.WaitForEnd(kHostEndMs) ? 0 : 1;
  else fprintf(stderr, "BrowserHost.exe ended\n");
  DestroyWindow(m_window);
  return exitCode;
}

bool LiveWindow::Create() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = layout::kWindowClass;  // no background brush: Paint covers everything
  RegisterClassExW(&windowClass);

  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame{0, 0, m_options.width + layout::kPaneWidth, m_options.height + layout::kBarHeight};
  AdjustWindowRect(&frame, style, FALSE);
  m_window = CreateWindowExW(0, layout::kWindowClass, L"Parent sample", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             windowClass.hInstance, this);
  if (!m_window) return false;
  CreateControls();
  Layout();
  return true;
}

void LiveWindow::CreateControls() {
  m_driven = CreateControl(m_window, L"STATIC", L"", 0, layout::kDrivenId);
  m_address = CreateEnterEdit(m_window, layout::kAddressId, kEnterMessage);
  m_secondBrowser = CreateControl(m_window, L"BUTTON", L"Second browser", BS_PUSHBUTTON, layout::kSecondBrowserId);
  m_pane.Create(m_window, kEnterMessage);
}

LRESULT CALLBACK LiveWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<LiveWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<LiveWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT LiveWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const BrowserView* driven = m_input.Active();
  if (m_input.Forward(m_window, message, wParam, lParam)) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
      ShowTitle();
      // What is being typed into the bar stays while the same browser is clicked.
      if (m_input.Active() != driven) ShowDriven();
    }
    return 0;
  }
  switch (message) {
    case WM_COPYDATA: {
      auto record = std::make_unique<ChannelRecord>();
      if (auto id = m_channel.Receive(lParam, *record)) OnNotification(*id, *record);
      return 0;
    }
    case kFramePaintedMessage:
      for (const auto& view : m_views) view->InvalidateIfPainted(m_window);
      return 0;
    case kRunLaterMessage:
      for (; !m_later.empty(); m_later.pop_front()) m_later.front()();
      return 0;
    case kEnterMessage:
      if (wParam == layout::kAddressId) LoadTypedAddress();
      if (wParam == layout::kAnswerId) SendAnswer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == layout::kSecondBrowserId && HIWORD(wParam) == BN_CLICKED) {
        EnableWindow(m_secondBrowser, FALSE);  // one more browser, side by side
        OpenBrowser(m_urls.back());
      }
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) Layout();  // a minimised window keeps its browsers' size
      return 0;
    case WM_ENTERSIZEMOVE:
      for (const auto& view : m_views) {
        if (view->requested) m_channel.NotifyMove(view->Id());
      }
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && SetPageCursor()) return TRUE;
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(); return 0;
    case WM_CLOSE: Close(); return 0;
  }
  return DefWindowProcW(m_window, message, wParam, lParam);
}

// Called inside the host's SendMessageW: what needs a command back waits
// for Later.
void LiveWindow::OnNotification(ULONG_PTR id, const ChannelRecord& record) {
  if (id != NTF_FRAME_PAINTED) PrintNotification(id, record);
  BrowserView* view = ViewOf(record.browserId);
  if (id == NTF_HELLO) {
    Later([this] {
      for (const auto& each : m_views) {
        m_channel.CreateBrowser(each->Id(), each->View());
        each->requested = true;
      }
    });
  }
  if (!view) return;
  const int32_t browserId = view->Id();
  switch (id) {
    case NTF_BROWSER_CREATED: Later([this, view] { Load(*view, m_urls[view->Id() - 1]); }); break;
    case NTF_FRAME_PAINTED: view->OnFramePainted(); break;
    case NTF_CURSOR_CHANGED:
      view->cursorType = record.param1;
      SetPageCursor();
      break;
    case NTF_TITLE_CHANGED:
      if (IsIconText(record.text) || IsDevToolsTitle(record.text)) break;
      view->title = FromAnsi(record.text);
      ShowTitle();
      break;
    case NTF_SCRIPT_CALL: m_pane.AddCall(browserId, record.text); break;
    case NTF_POPUP_REQUESTED: {  // opened in the same browser
      const std::string url = Utf8(FromAnsi(record.text));
      Later([this, view, url] { Load(*view, url); });
      break;
    }
  }
}

void LiveWindow::Later(std::function<void()> command) {
  m_later.push_back(std::move(command));
  PostMessageW(m_window, kRunLaterMessage, 0, 0);
}

void LiveWindow::OpenBrowser(const std::string& url) {
  const auto browserId = static_cast<int32_t>(m_views.size() + 1);
  m_views.push_back(std::make_unique<BrowserView>(browserId));
  m_urls.push_back(url);
  Layout();
  BrowserView& view = *m_views.back();
  if (m_channel.Connected()) {
    m_channel.CreateBrowser(browserId, view.View());
    view.requested = true;
  }
  if (!m_input.Active()) {
    m_input.Activate(m_window, &view);
    ShowDriven();
  }
}

void LiveWindow::Load(BrowserView& view, const std::string& url) {
  m_channel.LoadUrl(view.Id(), url);
  view.url = url;
  if (&view == m_input.Active()) ShowDriven();
}

// Places the controls and the browsers; a browser whose view changed is
// moved (a new width is a new stride of its pixel memory). Everything is
// drawn again after: a moved control keeps the pixels it was moved with,
// and quick resizes left a piece of the button over the pane's label.
void LiveWindow::Layout() {
  RECT client;
  GetClientRect(m_window, &client);
  const int width = client.right, height = client.bottom;
  const auto place = [](HWND control, const RECT& r) {
    MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  };
  place(m_driven, layout::DrivenLabel(width));
  place(m_address, layout::AddressBar(width));
  place(m_secondBrowser, layout::SecondBrowserButton(width));
  m_pane.Place(layout::Pane(width, height));

  const std::vector<RECT> views = layout::BrowserViews(width, height, static_cast<int>(m_views.size()));
  for (size_t i = 0; i < m_views.size(); ++i) {
    if (!m_views[i]->Place(views[i])) continue;
    if (m_views[i]->requested) m_channel.MoveBrowser(m_views[i]->Id(), views[i]);
  }
  RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void LiveWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_window, &paint);
  // Around the browsers: the window's colour, drawn once, without flicker.
  SaveDC(dc);
  for (const auto& view : m_views) {
    const RECT& r = view->View();
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(dc, -1);
  for (const auto& view : m_views) view->Paint(dc, paint.rcPaint);
  EndPaint(m_window, &paint);
}

// The page's cursor while the mouse is over its browser; false elsewhere.
bool LiveWindow::SetPageCursor() {
  POINT point;
  GetCursorPos(&point);
  if (WindowFromPoint(point) != m_window) return false;
  ScreenToClient(m_window, &point);
  const BrowserView* view = m_input.At(point);
  if (!view) return false;
  SetCursor(PageCursor(view->cursorType));
  return true;
}

void LiveWindow::ShowTitle() {
  const BrowserView* view = m_input.Active();
  const std::wstring caption = view && !view->title.empty() ? view->title + L" - Parent sample" : L"Parent sample";
  SetWindowTextW(m_window, caption.c_str());
}

void LiveWindow::ShowDriven() {
  const BrowserView* view = m_input.Active();
  if (!view) return;
  SetWindowTextW(m_driven, (L"Browser " + std::to_wstring(view->Id()) + L":").c_str());
  SetWindowTextW(m_address, ShownUrl(view->url).c_str());
}

// Enter on the bar as it is shown loads the whole URL again (a cut data:
// URL included).
void LiveWindow::LoadTypedAddress() {
  std::wstring text(GetWindowTextLengthW(m_address) + 1, L'\0');
  text.resize(GetWindowTextW(m_address, text.data(), static_cast<int>(text.size())));
  BrowserView* view = m_input.Active();
  if (text.empty() || !view) return;
  Load(*view, text == ShownUrl(view->url) ? view->url : TypedUrl(Utf8(text)));
  SetFocus(m_window);  // and on to the page
}

void LiveWindow::SendAnswer() {
  const std::string answer = m_pane.TakeAnswer();
  BrowserView* view = m_input.Active();
  if (!view) return;
  printf("CMD_SCRIPT_CALLBACK browser=%d \"%s\"\n", view->Id(), answer.c_str());
  fflush(stdout);
  m_channel.ScriptCallback(view->Id(), answer);
}

// Hidden at once; the window goes when the host has ended.
void LiveWindow::Close() {
  if (m_quitSent) return;
  m_quitSent = true;
  ShowWindow(m_window, SW_HIDE);
  if (m_channel.Connected()) m_channel.Quit();
  else TerminateProcess(m_channel.Process(), 1);  // still starting: nothing to flush yet
}

BrowserView* LiveWindow::ViewOf(int32_t browserId) const {
  const bool known = browserId >= 1 && static_cast<size_t>(browserId) <= m_views.size();
  return known ? m_views[browserId - 1].get() : nullptr;
}
