// The handlers' answers to CEF and the signals they raise, observed through
// real receivers of the process-wide signals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cef_threads.h"
#include "support/context_menu_values.h"
#include "support/message_pump.h"
#include "tab/br_context_menu_handler.h"
#include "tab/br_display_handler.h"
#include "tab/br_keyboard_handler.h"
#include "tab/br_life_span_handler.h"
#include "tab/br_load_handler.h"
#include "tab/br_request_handler.h"
#include "tab/browser_handler.h"
#include "tests/tab/fake_browser.h"
#include "tests/tab/signal_log.h"

namespace tab_tests {
namespace {

using Lines = std::vector<std::string>;

// Given to the handlers through SetBrowserId and expected back as the first value of their signal
// lines, as in "KeyEvent 7 123".
constexpr int kId = 7;

// GoogleTest builds a new fixture for each test, so no log carries over between tests. `threads`
// is declared first so that it is set up before the signal log and the browser and torn down after
// them.
class HandlerTest : public ::testing::Test {
 protected:
  testing_support::CefThreads threads;
  SignalLog signals;
  CefRefPtr<FakeBrowser> browser = new FakeBrowser();
};

// One load event as CEF reports it.
struct LoadEvent {
  // Selects the handler callback that the event is replayed to.
  enum Kind { kStart, kEnd, kError } kind;
  bool mainFrame;
  std::string url;
  int code = 0;  // HTTP status of an end, error code of an error
  const char* errorText = "";
};

// Start leaves `code` at 0 and the error text empty, End leaves only the text empty; frames are
// main frames unless the last argument says otherwise.
LoadEvent Start(const std::string& url, bool main = true) { return {LoadEvent::kStart, main, url}; }
LoadEvent End(const std::string& url, int status, bool main = true) { return {LoadEvent::kEnd, main, url, status}; }
LoadEvent Error(const std::string& url, int code, const char* text, bool main = true) {
  return {LoadEvent::kError, main, url, code, text};
}

struct LoadCase {
  const char* name;
  std::vector<LoadEvent> events;
  Lines expected;
};

// Every main-frame load end describes its own load: what happened since its
// main-frame document started, the failure that its error page stands for
// included.
TEST_F(HandlerTest, EachLoadEndReportsItsOwnLoad) {
  // The values of a line are the id, success, error text, HTTP status and error code. Status 200
  // gives "LoadEnd 7 1 null 200 0" and 404 gives "LoadEnd 7 0 null 404 0": an HTTP error is a
  // failure without an error text.
  const std::string a = "http://127.0.0.1/a", b = "http://127.0.0.1/b", sub = "http://127.0.0.1/frame";
  // A main-frame error comes before the start of its error page, so it has to survive that start
  // and be gone after the end that reports it. ERR_ABORTED is the exception and must not reach the
  // next load. A sub-frame's failure supplies the text and code of the page's end, -102 for a
  // refused connection, but success still follows the page's own status: 1 with 200, 0 with 404.
  const LoadCase cases[] = {
      {"200 then 404", {Start(a), End(a, 200), Start(b), End(b, 404)}, {"LoadEnd 7 1 null 200 0", "LoadEnd 7 0 null 404 0"}},
      {"a refused connection and its error page",
       {Error(a, ERR_CONNECTION_REFUSED, "net::ERR_CONNECTION_REFUSED"), Start(a), End(a, 0)},
       {"LoadEnd 7 0 net::ERR_CONNECTION_REFUSED 0 -102"}},
      {"a good load after a failed one",
       {Error(a, ERR_NAME_NOT_RESOLVED, "net::ERR_NAME_NOT_RESOLVED"), Start(a), End(a, 0), Start(b), End(b, 200)},
       {"LoadEnd 7 0 net::ERR_NAME_NOT_RESOLVED 0 -105", "LoadEnd 7 1 null 200 0"}},
      {"a failed sub-frame in a page of status 200",
       {Start(a), Start(sub, false), Error(sub, ERR_CONNECTION_REFUSED, "net::ERR_CONNECTION_REFUSED", false),
        End(sub, 0, false), End(a, 200)},
       {"LoadEnd 7 1 net::ERR_CONNECTION_REFUSED 200 -102"}},
      {"a failed sub-frame in a page of status 404",
       {Start(a), Error(sub, ERR_CONNECTION_REFUSED, "net::ERR_CONNECTION_REFUSED", false), End(a, 404)},
       {"LoadEnd 7 0 net::ERR_CONNECTION_REFUSED 404 -102"}},
      {"a sub-frame's end is no load end", {Start(a), Start(sub, false), End(sub, 200, false)}, {}},
      {"a navigation cut short by the next",
       {Start(a), Error(b, ERR_ABORTED, "net::ERR_ABORTED"), Start(a), End(a, 200)},
       {"LoadEnd 7 1 null 200 0"}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new handler for each case, since an error remembered from the case before would show up in
    // this one's first line.
    CefRefPtr<CBrLoadHandler> handler = new CBrLoadHandler();
    handler->SetBrowserId(kId);
    signals.Clear();
    for (const LoadEvent& e : c.events) {
      // Each event gets a frame object of its own, so the handler can match events only by what
      // the frame answers, not by its address.
      CefRefPtr<CefFrame> frame = new FakeFrame(e.mainFrame, e.url);
      if (e.kind == LoadEvent::kStart) handler->OnLoadStart(browser, frame);
      if (e.kind == LoadEvent::kEnd) handler->OnLoadEnd(browser, frame, e.code);
      if (e.kind == LoadEvent::kError) {
        handler->OnLoadError(browser, frame, static_cast<cef_errorcode_t>(e.code), e.errorText, e.url);
      }
    }
    EXPECT_EQ(c.expected, signals.Lines());
  }
}

TEST_F(HandlerTest, TheLoadingStateIsPassedOn) {
  CefRefPtr<CBrLoadHandler> handler = new CBrLoadHandler();
  handler->SetBrowserId(kId);
  // The flags are loading, can go back and can go forward, in CEF's order, and come out as 1 0 1.
  handler->OnLoadingStateChange(browser, true, false, true);
  EXPECT_EQ(Lines{"LoadingState 7 1 0 1"}, signals.Lines());
}

// Requests for a tab or window of their own (4 to 7) are cancelled and
// passed to the parent; every other disposition goes on as CEF decides.
TEST_F(HandlerTest, NewWindowsAreCancelledAndReportedOtherPopupsProceed) {
  CefRefPtr<CBrLifeSpanHandler> handler = new CBrLifeSpanHandler();
  handler->SetBrowserId(kId);
  // Walks the whole enumeration, both ends included, so the dispositions just outside the range, 3
  // and 8, are checked as well.
  for (int disposition = WOD_UNKNOWN; disposition <= WOD_IGNORE_ACTION; ++disposition) {
    SCOPED_TRACE(disposition);
    signals.Clear();
    bool cancelled = false;
    // `cancelled` and the signals are read right after this call, which relies on RunOnIo
    // returning only when the work has run.
    threads.RunOnIo([&] {
      CefWindowInfo info;
      CefRefPtr<CefClient> client;
      CefBrowserSettings settings;
      bool noScript = false;
      cancelled = handler->OnBeforePopup(browser, browser->GetMainFrame(), "http://127.0.0.1/new", "name",
                                         static_cast<cef_window_open_disposition_t>(disposition), true,
                                         CefPopupFeatures(), info, client, settings, &noScript);
    });
    const bool newWindow = disposition >= 4 && disposition <= 7;
    EXPECT_EQ(newWindow, cancelled);
    EXPECT_EQ(newWindow ? Lines{"PopupRequested 7 http://127.0.0.1/new"} : Lines{}, signals.Lines());
  }
}

// Later browsers of the same client (the developer tools) change nothing.
TEST_F(HandlerTest, OnlyTheFirstBrowserCreatedIsKeptAndReported) {
  // A real window, never shown, gives the first browser a handle that isn't null, so its number in
  // the signal can't be confused with that of `tools`, which has none.
  const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  CefRefPtr<CBrLifeSpanHandler> handler = new CBrLifeSpanHandler();
  handler->SetBrowserId(kId);
  CefRefPtr<FakeBrowser> first = new FakeBrowser(window), tools = new FakeBrowser(nullptr);
  handler->OnAfterCreated(first);
  handler->OnAfterCreated(tools);
  // Exactly one line, with the handle in decimal: a second one would mean that the later browser
  // was reported too.
  EXPECT_EQ(Lines{"BrowserCreated 7 " + std::to_string(reinterpret_cast<uintptr_t>(window))}, signals.Lines());
  // Both fakes have the identifier 1, so only the pointer shows which one was kept.
  EXPECT_EQ(first.get(), handler->GetBrowser().get());
  DestroyWindow(window);
}

TEST_F(HandlerTest, TitlesAndTheFirstIconUrlAreReportedAsTitles) {
  CefRefPtr<CBrDisplayHandler> handler = new CBrDisplayHandler();
  handler->SetBrowserId(kId);
  handler->OnTitleChange(browser, "Welcome");
  // Only the first URL of the list counts. An empty list gives null, and so does an empty first
  // URL, even when a usable one follows it.
  handler->OnFaviconURLChange(browser, {"http://127.0.0.1/a.ico", "http://127.0.0.1/b.ico"});
  handler->OnFaviconURLChange(browser, {});
  handler->OnFaviconURLChange(browser, {"", "http://127.0.0.1/b.ico"});
  EXPECT_EQ((Lines{"TitleChanged 7 Welcome", "TitleChanged 7 http://127.0.0.1/a.ico", "TitleChanged 7 null",
                   "TitleChanged 7 null"}),
            signals.Lines());
}

TEST_F(HandlerTest, EveryKeyEventIsReportedAndTakenFromCef) {
  CefRefPtr<CBrKeyboardHandler> handler = new CBrKeyboardHandler();
  handler->SetBrowserId(kId);
  CefKeyEvent event;
  event.type = KEYEVENT_RAWKEYDOWN;
  event.windows_key_code = VK_F12;
  // True tells CEF that the event has been handled, so it does nothing more with it. Key and
  // character events alike are reported by their windows_key_code: VK_F12 is 123 and 'a' is 97.
  EXPECT_TRUE(handler->OnKeyEvent(browser, event, nullptr));
  event.type = KEYEVENT_CHAR;
  event.windows_key_code = 'a';
  EXPECT_TRUE(handler->OnKeyEvent(browser, event, nullptr));
  EXPECT_EQ((Lines{"KeyEvent 7 123", "KeyEvent 7 97"}), signals.Lines());
}

// The scheme must stand at the very start, in lower case and with both slashes; nothing needs to
// follow them. The rows that fail each break one of these conditions or use another scheme.
TEST_F(HandlerTest, OnlyTheGameSchemeIsHandedToTheSystem) {
  struct {
    const char* url;
    bool handed;
  } cases[] = {
      {"razodud://start?server=1", true}, {"razodud://", true},           {"RAZODUD://start", false},
      {"xrazodud://start", false},        {"razodud:/start", false},      {"mailto:someone@example.com", false},
      {"", false},
  };
  CefRefPtr<CBrRequestHandler> handler = new CBrRequestHandler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    browser->ClearCalls();
    // Starts as false, so a true can only have come from the handler.
    bool allow = false;
    handler->OnProtocolExecution(browser, c.url, allow);
    EXPECT_EQ(c.handed, allow);
    // Handing a URL over also stops the browser's own load, exactly once; a refused URL leaves the
    // browser untouched.
    EXPECT_EQ(c.handed ? Lines{"StopLoad"} : Lines{}, browser->Calls());
  }
}

// A page whose renderer alone ended is loaded again at its URL, once the
// callback has returned; after the engine's end the layer brings it back.
TEST_F(HandlerTest, APageIsLoadedAgainAfterItsRendererEndedButNotAfterTheEngines) {
  struct {
    cef_termination_status_t status;
    Lines expected;
  } cases[] = {
      {TS_PROCESS_WAS_KILLED, {"LoadURL http://127.0.0.1/shop"}},
      {TS_PROCESS_CRASHED, {"LoadURL http://127.0.0.1/shop"}},
      {TS_ABNORMAL_TERMINATION, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // A browser for each case, whose main frame has a URL to load again and whose log starts
    // empty.
    CefRefPtr<FakeBrowser> shop = new FakeBrowser(nullptr, "http://127.0.0.1/shop");
    CefRefPtr<CBrRequestHandler> handler = new CBrRequestHandler();
    handler->OnRenderProcessTerminated(shop, c.status);
    // Nothing may be loaded inside the callback itself; the load is posted and runs only when this
    // thread pumps its messages.
    EXPECT_EQ(Lines{}, shop->Calls());
    // For the abnormal termination this is also the time in which an unwanted load would show up.
    testing_support::PumpFor(100);
    EXPECT_EQ(c.expected, shop->Calls());
  }
}

TEST_F(HandlerTest, MenusOfThePageOrAFrameLoseTheirItems) {
  struct {
    const char* name;
    int flags;
    int items;
    bool cleared;
  } cases[] = {
      {"page", CM_TYPEFLAG_PAGE, 3, true},
      {"frame", CM_TYPEFLAG_FRAME, 3, true},
      {"link on a page", CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, 2, true},
      {"link", CM_TYPEFLAG_LINK, 2, false},
      {"editable field", CM_TYPEFLAG_EDITABLE | CM_TYPEFLAG_SELECTION, 4, false},
      {"empty page menu", CM_TYPEFLAG_PAGE, 0, false},
  };
  CefRefPtr<CBrContextMenuHandler> handler = new CBrContextMenuHandler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefMenuModel> model = testing_support::NewMenuModel();
    for (int i = 0; i < c.items; ++i) model->AddItem(MENU_ID_USER_FIRST + i, "item");
    handler->OnBeforeContextMenu(browser, browser->GetMainFrame(), testing_support::NewMenuParams(c.flags), model);
    // The menu is emptied or keeps its full count; nothing in between passes.
    EXPECT_EQ(c.cleared ? 0 : c.items, model->GetCount());
  }
}

struct ScriptCallCase {
  const char* name;
  std::string message;
  std::vector<std::wstring> arguments;
  bool taken;
  std::wstring text;  // of ScriptCallSignal, when taken
};

// The browser side of a page's script call: the arguments joined by two
// TABs, at most 40959 characters, each argument up to a NUL; any other
// message name is not taken.
TEST_F(HandlerTest, AScriptCallReachesTheManagerAsItsArgumentsJoined) {
  // The length of 12 (6 + 1 + 5) is needed: without it the string would end at the NUL and the
  // case would test nothing.
  const std::wstring nul(L"before\0after", 12);
  // The separators count towards the limit. In the last cut case 40958 characters leave room for
  // one more, so only the first TAB fits and "more" is lost. Empty arguments keep their place: "",
  // "x", "" becomes two TABs, x, two TABs.
  const ScriptCallCase cases[] = {
      {"one argument", "MallClient", {L"a"}, true, L"a"},
      {"several", "MallClient", {L"a", L"b", L"c"}, true, L"a\t\tb\t\tc"},
      {"empty ones", "MallClient", {L"", L"x", L""}, true, L"\t\tx\t\t"},
      {"up to a NUL", "MallClient", {nul, L"next"}, true, L"before\t\tnext"},
      {"cut", "MallClient", {std::wstring(50000, L'y')}, true, std::wstring(40959, L'y')},
      {"cut between", "MallClient", {std::wstring(40958, L'x'), L"more"}, true, std::wstring(40958, L'x') + L"\t"},
      {"other name", "MallClientX", {L"a"}, false, L""},
      {"other case", "mallclient", {L"a"}, false, L""},
  };
  // One client serves every case, so a call that isn't taken must not disturb the ones after it.
  CefRefPtr<CBrowserHandler> client = new CBrowserHandler();
  client->SetBrowserId(kId);
  for (const auto& c : cases) {
    signals.Clear();
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(c.message);
    for (size_t i = 0; i < c.arguments.size(); ++i) message->GetArgumentList()->SetString(static_cast<int>(i), c.arguments[i]);
    // The result tells CEF whether the message was handled. The name must match in full and in
    // case, and one that doesn't match must raise no signal either.
    EXPECT_EQ(c.taken, client->OnProcessMessageReceived(browser.get(), PID_RENDERER, message)) << c.name;
    const Lines expected = c.taken ? Lines{"ScriptCall 7 " + TextOrNull(c.text.c_str())} : Lines{};
    EXPECT_EQ(expected, signals.Lines()) << c.name;
  }
}

}  // namespace
}  // namespace tab_tests
