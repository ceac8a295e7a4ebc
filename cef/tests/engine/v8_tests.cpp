// The V8 bindings against the real engine: script contexts per frame and
// document, native functions that page script calls synchronously, page
// values used from native code, exceptions both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "include/wrapper/cef_closure_task.h"
#include "support/child_mode.h"
#include "support/engine_session.h"
#include "support/process.h"
#include "support/test_client.h"
#include "support/test_server.h"
#include "support/unix_shell.h"
#include "support/v8_bridge.h"

namespace cef_tests {
namespace {

using testing_support::TestServer;

// The fixture for tests that share one engine. One Bridge serves the whole suite as the engine's
// render delegate: it records contexts, loads, focus changes and uncaught exceptions, and hands
// native calls to the answer a test sets. A test sets its answer first, then opens a page, since
// the page's first script may already call it. Script and answers run on TID_RENDERER while the
// test body pumps on its own thread, so results come back through the page's title or recorded
// notes, and the tests poll for them with PumpUntil.
class V8Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bridge_ = new Bridge();
    SharedEngine().SetRenderDelegate(bridge_);
  }
  static void TearDownTestSuite() {
    // The engine outlives this suite, so the delegate is taken off before the suite gives up its
    // own reference to the bridge.
    SharedEngine().SetRenderDelegate(nullptr);
    bridge_ = nullptr;
  }
  // The bridge is shared by the suite, so records left by an earlier test would spoil the exact
  // counts and lists that the tests compare.
  void SetUp() override { bridge_->Clear(); }
  void TearDown() override {
    // The page goes first and the answer after it. Clearing the answer also lets go of what it
    // captured, which in one test is the bridge itself.
    CloseTestBrowser(client_, browser_);
    bridge_->SetAnswer(nullptr);
  }

  // Opens `url` (a path of the test server) and waits for its load.
  bool Open(const std::string& url) {
    // A new client for each page, so that the title and the count of load ends start afresh.
    client_ = new TestClient();
    // rfind with position 0 can match only at the very start, which makes it a prefix test: a full
    // URL is used as it is, and anything else is resolved against the test server.
    browser_ = CreateTestBrowser(client_, url.rfind("http", 0) == 0 ? url : TestServer::Get().Url(url));
    return browser_ && WaitForLoadEnd(*client_);
  }
  bool WaitForTitle(const std::string& title) {
    return PumpUntil([&] { return client_->title == title; }, 15000);
  }
  // Runs `task` on TID_RENDERER and waits for it.
  static void OnRenderer(std::function<void()> task) {
    // The flag is shared with the posted task rather than kept on the stack: if the wait below
    // gives up after 30 seconds, a task that runs later still has a flag to write to. It is set
    // after the task has returned, so what the task wrote is visible here once the flag reads
    // true.
    auto done = std::make_shared<std::atomic<bool>>(false);
    CefPostTask(TID_RENDERER, base::Bind(
                                  [](std::function<void()> task, std::shared_ptr<std::atomic<bool>> done) {
                                    task();
                                    *done = true;
                                  },
                                  task, done));
    EXPECT_TRUE(PumpUntil([&] { return done->load(); }, 30000));
  }
  // The events of documents whose URL is `url`, or whose path is `url`
  // when it starts with "/" ("" matches all).
  static std::vector<Bridge::ContextEvent> ContextsOf(const std::string& what, const std::string& url) {
    std::vector<Bridge::ContextEvent> found;
    for (const auto& event : bridge_->Contexts()) {
      const size_t host = event.url.find("//");
      const size_t path = host == std::string::npos ? std::string::npos : event.url.find('/', host + 2);
      const std::string pathOnly = path == std::string::npos ? "" : event.url.substr(path, event.url.find('?') - path);
      // A path matches on every origin, while a full URL matches one origin and must include the
      // query. The frame test relies on both.
      if (event.what == what && (url.empty() || event.url == url || pathOnly == url)) found.push_back(event);
    }
    return found;
  }

  static std::string DescribeContexts() {
    std::string text;
    for (const auto& event : bridge_->Contexts()) text += event.what + " " + event.url + (event.main ? " main" : "") + "\n";
    return text;
  }

  // Static because the suite's set-up and tear-down are static, and because the bridge has to stay
  // the same object from one test to the next.
  static inline CefRefPtr<Bridge> bridge_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(V8Test, PageCallsANativeFunctionSynchronouslyFromItsFirstScript) {
  bridge_->SetAnswer([](const std::string&, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                        CefString&) {
    // The number of arguments goes into the answer, so the title "first answered 2 bridge" also
    // shows that both arguments arrived.
    retval = CefV8Value::CreateString("answered " + std::to_string(arguments.size()));
    return true;
  });
  ASSERT_TRUE(Open("/v8-first.html"));
  EXPECT_TRUE(WaitForTitle("first answered 2 bridge")) << client_->title;
  // The render side's load handler hears the load too, on its thread.
  const std::string url = TestServer::Get().Url("/v8-first.html");
  // The render side reports on its own thread, so its "end" may come after the client's load end
  // that Open waited for.
  ASSERT_TRUE(PumpUntil([&] { return bridge_->Loads().size() >= 2; }));
  EXPECT_EQ((std::vector<std::string>{"start main " + url, "end 200 main " + url}), bridge_->Loads());
}

TEST_F(V8Test, ValuesKeepTheirTypesBothWaysWithCefsConversions) {
  auto notes = std::make_shared<Notes>();
  // The answer needs a handler to create a function with, and captures the bridge that holds the
  // answer. The two then keep each other alive until TearDown sets the answer to null.
  CefRefPtr<CefV8Handler> handler = bridge_.get();
  bridge_->SetAnswer([notes, handler](const std::string& command, const CefV8ValueList& arguments,
                                      CefRefPtr<CefV8Value>& retval, CefString&) {
    if (command == "describe") {
      for (const auto& argument : arguments) notes->Add(Describe(argument));
      return true;
    }
    // Reached when the page calls the function created below under the name "made": it has the
    // same handler, so the call comes back to this answer. An argument of 3 gives the 6 in
    // "made->6".
    if (command == "made") {
      retval = CefV8Value::CreateInt(arguments[0]->GetIntValue() * 2);
      return true;
    }
    const std::string kind = arguments[0]->GetStringValue().ToString();
    if (kind == "int") retval = CefV8Value::CreateInt(-5);
    // Above 2147483647, the largest signed 32-bit value, so the page sees a positive number only
    // if the value travels as unsigned.
    if (kind == "uint") retval = CefV8Value::CreateUInt(4000000000u);
    if (kind == "double") retval = CefV8Value::CreateDouble(0.25);
    if (kind == "bool") retval = CefV8Value::CreateBool(true);
    // Text beyond ASCII, written as UTF-8 bytes so that it does not depend on the encoding of the
    // source file. The expected title holds the same bytes.
    if (kind == "string") retval = CefV8Value::CreateString("\xC3\xA9\xE2\x82\xAC");
    if (kind == "null") retval = CefV8Value::CreateNull();
    if (kind == "undefined") retval = CefV8Value::CreateUndefined();
    // CefTime counts in seconds and a script Date in milliseconds, so 86400 here is 86400000 in
    // the page's title.
    if (kind == "date") retval = CefV8Value::CreateDate(CefTime(86400.0));
    if (kind == "object") {
      retval = CefV8Value::CreateObject(nullptr);
      retval->SetValue("k", CefV8Value::CreateInt(7), V8_PROPERTY_ATTRIBUTE_NONE);
    }
    if (kind == "array") {
      retval = CefV8Value::CreateArray(2);
      retval->SetValue(0, CefV8Value::CreateString("x"));
      retval->SetValue(1, CefV8Value::CreateBool(false));
    }
    if (kind == "function") retval = CefV8Value::CreateFunction("made", handler);
    return true;
  });
  ASSERT_TRUE(Open("/v8-values.html"));
  // Whole numbers are listed with their kind and then their value read as the other number types.
  // Signed and unsigned readings share the same 32 bits: 4294967295 reads as -1, and -2147483648
  // as 2147483648. A number that fits neither 32-bit type, or has a fraction, is a double, and so
  // are negative zero, NaN and Infinity.
  const std::vector<std::string> expected = {
      "int:1/1/1",
      "int:-2147483648/2147483648/-2.14748e+09",
      "uint:2147483648/-2147483648/2.14748e+09",
      "uint:4294967295/-1/4.29497e+09",
      "double:4.29497e+09/0",
      "double:2.5/0",
      "double:-0/0-",
      "double:NaN/0",
      "double:Infinity/0",
      "string:text",
      "string:",
      "bool:true",
      "bool:false",
      "null",
      "undefined",
      "object",
      "array:3",
      "function:named",
      "date:86400",
  };
  // Waits for at least the expected number of lines; the comparison after it then fails on a
  // surplus line as well as on a wrong one.
  ASSERT_TRUE(PumpUntil([&] { return notes->Count() >= expected.size(); }));
  EXPECT_EQ(expected, notes->Lines());
  EXPECT_TRUE(WaitForTitle("int=number:-5,uint=number:4000000000,double=number:0.25,bool=boolean:true,"
                           "string=string:\xC3\xA9\xE2\x82\xAC,null=object:null,undefined=undefined:undefined,"
                           "date=Date:86400000,object=object:{\"k\":7},array=object:[\"x\",false],"
                           "function=function:made->6"))
      << client_->title;
}

TEST_F(V8Test, ExceptionsCrossBothWays) {
  bridge_->SetAnswer([](const std::string& command, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                        CefString& exception) {
    if (command == "throw") {
      // Filling in the exception while returning true makes the call throw in the page, which
      // catches it and reports "boom".
      exception = "boom";
    } else if (command == "call") {
      CefRefPtr<CefV8Value> result = arguments[0]->ExecuteFunction(nullptr, {});
      // A page function that throws gives a null result, and the exception is then read from the
      // function object. The three outcomes have different texts, so the title tells a missing
      // result without an exception from a caught one.
      retval = CefV8Value::CreateString(result ? "returned"
                                        : arguments[0]->HasException()
                                            ? arguments[0]->GetException()->GetMessage()
                                            : CefString("no exception"));
    } else if (command == "rethrow") {
      // Must be set before the call. The exception then passes on through this native call to the
      // script that made it, so the page reports "again" and the text "not thrown" never reaches
      // it.
      arguments[0]->SetRethrowExceptions(true);
      arguments[0]->ExecuteFunction(nullptr, {});
      retval = CefV8Value::CreateString("not thrown");
    }
    return true;
  });
  ASSERT_TRUE(Open("/v8-exceptions.html"));
  EXPECT_TRUE(WaitForTitle("true:boom|Uncaught Error: from page|true:again")) << client_->title;
}

// During a call, native code reads and changes the page's values and calls
// back into the page, whose function calls native code again.
TEST_F(V8Test, NativeCodeUsesPageValuesDuringACall) {
  bridge_->SetAnswer([](const std::string& command, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                        CefString&) {
    // The page function called further down calls native code again while the outer call is still
    // running, so this answer is entered a second time. That inner call passes a string, not the
    // object the code below expects, and has to return here.
    if (command == "inner") {
      retval = CefV8Value::CreateString("inner:" + arguments[0]->GetStringValue().ToString());
      return true;
    }
    CefRefPtr<CefV8Value> obj = arguments[0];
    std::vector<CefString> keys;
    // The keys and the value of "a" are read before "added" is set and "a" is deleted, so the text
    // describes the object as the page passed it: "a,nested,list," and then 1.
    obj->GetKeys(keys);
    std::string text;
    for (const auto& key : keys) text += key.ToString() + ",";
    text += std::to_string(obj->GetValue("a")->GetIntValue()) + ";";
    text += obj->GetValue("nested")->GetValue("b")->GetStringValue().ToString() + ";";
    CefRefPtr<CefV8Value> list = obj->GetValue("list");
    text += std::to_string(list->GetArrayLength()) + ";" + std::to_string(list->GetValue(2)->GetIntValue()) + ";";
    text += std::string(obj->HasValue("nested") && !obj->HasValue("none") ? "has" : "lacks") + ";";
    obj->SetValue("added", CefV8Value::CreateString("y"), V8_PROPERTY_ATTRIBUTE_NONE);
    obj->DeleteValue("a");
    // The list has three elements, so index 3 lies just past its end and the write makes it
    // longer: its length goes from 3 to 4.
    list->SetValue(3, CefV8Value::CreateInt(4));
    // With a null object the function runs with the global object as its "this". It receives "z",
    // calls "inner" with it, and returns "page saw z and inner:z".
    CefRefPtr<CefV8Value> called = arguments[1]->ExecuteFunction(nullptr, {CefV8Value::CreateString("z")});
    text += called ? called->GetStringValue().ToString() : "no result";
    CefRefPtr<CefV8Value> window = CefV8Context::GetCurrentContext()->GetGlobal();
    // One property for each attribute. The title lists the names the page can enumerate as
    // "propReadOnly+propFixed": DONTENUM keeps propHidden out of that list, though its value 2 can
    // still be read.
    window->SetValue("propReadOnly", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_READONLY);
    window->SetValue("propHidden", CefV8Value::CreateInt(2), V8_PROPERTY_ATTRIBUTE_DONTENUM);
    window->SetValue("propFixed", CefV8Value::CreateInt(3), V8_PROPERTY_ATTRIBUTE_DONTDELETE);
    retval = CefV8Value::CreateString(text);
    return true;
  });
  ASSERT_TRUE(Open("/v8-objects.html"));
  EXPECT_TRUE(WaitForTitle("a,nested,list,1;x;3;3;has;page saw z and inner:z|y|false|4|1|propReadOnly+propFixed|false|2"))
      << client_->title;
}

// A page function kept by native code runs later in its own context; once
// that context is released, the function and the context are invalid and
// every call on them is harmless.
TEST_F(V8Test, AKeptFunctionRunsLaterAndIsHarmlessAfterItsContextWent) {
  struct Kept {
    CefRefPtr<CefV8Value> function;
    CefRefPtr<CefV8Context> context;
  };
  // Shared with the answer and the posted tasks, which run on TID_RENDERER and may outlast a test
  // body that ends early on a failed assertion.
  auto kept = std::make_shared<Kept>();
  auto notes = std::make_shared<Notes>();
  bridge_->SetAnswer([kept](const std::string& command, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
                            CefString&) {
    if (command != "keep") return false;
    kept->function = arguments[0];
    // The current context exists only while script is calling in. It is kept along with the
    // function because the later call comes from a plain task, where there is no current context.
    kept->context = CefV8Context::GetCurrentContext();
    return true;
  });
  ASSERT_TRUE(Open("/v8-keep.html"));
  ASSERT_TRUE(PumpUntil([&] { return kept->function != nullptr; }));
  // The answer stores the function before the context, but the wait above looks at the function
  // alone. Posting to TID_RENDERER closes that gap: the task cannot run until the answer on that
  // thread has finished.
  OnRenderer([kept, notes] {
    CefRefPtr<CefV8Value> result =
        kept->function->ExecuteFunctionWithContext(kept->context, nullptr, {CefV8Value::CreateInt(21)});
    notes->Add(Describe(result));
  });
  EXPECT_TRUE(WaitForTitle("called 21")) << client_->title;
  // The page function was given 21 and returned 42, so the result of a late call comes back to
  // native code as well.
  EXPECT_EQ(std::vector<std::string>{"int:42/42/42"}, notes->Lines());

  browser_->GetMainFrame()->LoadURL(TestServer::Get().Url("/plain.html"));
  // The load of the next page does not by itself prove that the old context is gone, so the test
  // waits for its release before it tries the kept objects.
  ASSERT_TRUE(PumpUntil([&] { return !ContextsOf("released", "/v8-keep.html").empty(); }));
  OnRenderer([kept, notes] {
    notes->Add(std::string(kept->function->IsValid() ? "valid" : "invalid") + " " +
               (kept->context->IsValid() ? "valid" : "invalid") + " " +
               Describe(kept->function->ExecuteFunctionWithContext(kept->context, nullptr, {})) + " " +
               Describe(kept->function->GetValue("name")) + " " +
               (kept->context->GetGlobal() ? "global" : "no global"));
    // The last references are dropped inside the task because V8 objects belong to the renderer
    // thread.
    kept->function = nullptr;
    kept->context = nullptr;
  });
  EXPECT_EQ("invalid invalid none none no global", notes->Lines().back());
}


// Every frame's document gets its own context, the same-origin and
// other-origin iframes and srcdoc frames too, each before its first
// script; a removed frame, a navigation and the browser's close release
// them.
TEST_F(V8Test, EveryFrameGetsContextsThatGoWithTheirDocuments) {
  auto notes = std::make_shared<Notes>();
  bridge_->SetAnswer([notes](const std::string& command, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
                             CefString&) {
    if (command != "frame") return false;
    notes->Add(arguments[0]->GetStringValue().ToString() + " " +
               CefV8Context::GetCurrentContext()->GetFrame()->GetURL().ToString());
    return true;
  });
  const std::string other = TestServer::Get().OtherOriginUrl("/v8-frame.html");
  const std::string page = "/v8-frames.html?other=" + other;
  ASSERT_TRUE(Open(page));
  // Four documents report: the page, the same-origin frame, the other-origin frame and the srcdoc
  // frame. Their order is not fixed, so both lists are sorted before they are compared.
  ASSERT_TRUE(PumpUntil([&] { return notes->Count() >= 4; })) << notes->Count();
  std::vector<std::string> calls = notes->Lines();
  std::sort(calls.begin(), calls.end());
  const std::string samePort = TestServer::Get().Url("").substr(TestServer::Get().Url("").rfind(':') + 1);
  const std::string otherPort = other.substr(other.rfind(':') + 1, other.find('/', 8) - other.rfind(':') - 1);
  std::vector<std::string> expected = {"main " + TestServer::Get().Url(page), otherPort + " " + other,
                                       samePort + " " + TestServer::Get().Url("/v8-frame.html"),
                                       "srcdoc about:srcdoc"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, calls);
  EXPECT_EQ(1u, ContextsOf("created", "/v8-frames.html").size());
  EXPECT_TRUE(ContextsOf("created", "/v8-frames.html")[0].main);
  // Matched by path, so the same-origin and the other-origin frame both count.
  EXPECT_EQ(2u, ContextsOf("created", "/v8-frame.html").size()) << DescribeContexts();
  EXPECT_EQ(1u, ContextsOf("created", "about:srcdoc").size());
  for (const auto& event : bridge_->Contexts()) EXPECT_TRUE(event.onRenderer && event.validInCallback);

  browser_->GetMainFrame()->ExecuteJavaScript("document.getElementById('same').remove()", "", 0);
  // The full URL is needed here: the path alone would also match the other-origin frame, which has
  // to stay.
  ASSERT_TRUE(PumpUntil([&] { return ContextsOf("released", TestServer::Get().Url("/v8-frame.html")).size() == 1; }));
  EXPECT_TRUE(ContextsOf("released", "/v8-frames.html").empty());

  browser_->GetMainFrame()->LoadURL(TestServer::Get().Url("/v8-first.html"));
  ASSERT_TRUE(PumpUntil([&] {
    // The count of two includes the frame removed earlier, since the bridge's records are not
    // cleared within a test.
    return ContextsOf("released", "/v8-frame.html").size() == 2 && ContextsOf("released", "/v8-frames.html").size() == 1 &&
           ContextsOf("released", "about:srcdoc").size() == 1;
  })) << DescribeContexts();
  ASSERT_TRUE(PumpUntil([&] { return ContextsOf("created", "/v8-first.html").size() == 1; }));

  CloseTestBrowser(client_, browser_);
  // Cleared because TearDown closes browser_ again, and this one is closed already.
  browser_ = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return ContextsOf("released", "/v8-first.html").size() == 1; })) << DescribeContexts();
  // The empty URL selects the released contexts of all documents. Each is asked on TID_RENDERER,
  // where its validity may be read; the callback itself still saw a valid context, so the change
  // comes after the release.
  for (const auto& event : ContextsOf("released", "")) {
    bool invalid = false;
    OnRenderer([&] { invalid = !event.context->IsValid(); });
    EXPECT_TRUE(invalid) << event.url;
  }
}

TEST_F(V8Test, APageUnderAStrictPolicyHasTheFunctionFromItsFirstScript) {
  bridge_->SetAnswer([](const std::string&, const CefV8ValueList&, CefRefPtr<CefV8Value>& retval, CefString&) {
    retval = CefV8Value::CreateString("answered");
    return true;
  });
  ASSERT_TRUE(Open("/csp/v8-csp.html"));
  // "eval blocked" shows that the page's policy was really in force, so the answer was not merely
  // the result of a lax page.
  EXPECT_TRUE(WaitForTitle("csp answered eval blocked true")) << client_->title;
}

TEST_F(V8Test, APageThatDropsTheFunctionLosesItUntilItsNextDocument) {
  bridge_->SetAnswer([](const std::string&, const CefV8ValueList&, CefRefPtr<CefV8Value>& retval, CefString&) {
    retval = CefV8Value::CreateString("answered");
    return true;
  });
  ASSERT_TRUE(Open("/v8-null.html"));
  EXPECT_TRUE(WaitForTitle("still null")) << client_->title;
  browser_->GetMainFrame()->LoadURL(TestServer::Get().Url("/v8-first.html"));
  // The browser stays the same and only the document changes, so the function that works here was
  // made anew for the new document. The answer has no argument count this time, hence the shorter
  // title.
  EXPECT_TRUE(WaitForTitle("first answered bridge")) << client_->title;
}

TEST_F(V8Test, UncaughtExceptionsReachTheRenderSideWithTheirStack) {
  ASSERT_TRUE(Open("/v8-uncaught.html"));
  // The exception is reported on the render side, apart from the load end that Open waited for. No
  // answer is set, as the page needs none.
  ASSERT_TRUE(PumpUntil([&] { return !bridge_->Uncaught().empty(); }));
  EXPECT_EQ("Uncaught Error: left alone line 2 in thrower main", bridge_->Uncaught()[0]);
}

TEST_F(V8Test, TheRenderSideHearsWhereTheFocusGoes) {
  ASSERT_TRUE(Open("/v8-focus.html"));
  ASSERT_TRUE(PumpUntil([&] { return bridge_->Focus().size() >= 3; })) << bridge_->Focus().size();
  // The middle entry is the notice that no element has the focus. The whole list is compared, so
  // repeated or additional notices would fail the test too.
  EXPECT_EQ((std::vector<std::string>{"INPUT text typed name=field editable form main", "none main",
                                      "BUTTON submit  name= form main"}),
            bridge_->Focus());
}

TEST_F(V8Test, TheLayersOwnScriptsStayOutOfThePagesSight) {
  ASSERT_TRUE(Open("/v8-hidden.html"));
  EXPECT_TRUE(WaitForTitle("[[],\"function () { [native code] }\",\"native\"]")) << client_->title;
}

// The page's own dialogs answer as before, and its own debugger statement
// does not stop it.
TEST_F(V8Test, ThePagesDialogsAndDebuggerStatementsBehaveAsBefore) {
  bridge_->SetAnswer([](const std::string& command, const CefV8ValueList&, CefRefPtr<CefV8Value>& retval, CefString&) {
    // Echoes the name of the function called, so that the page can show in its title that a native
    // call still gets its answer.
    retval = CefV8Value::CreateString(command);
    return true;
  });
  ASSERT_TRUE(Open("/v8-dialogs.html"));
  EXPECT_TRUE(WaitForTitle("[null,false,null,\"after\"]")) << client_->title;
}

// An application that decides the page's own navigations: it refuses
// those to "?blocked" and notes each as "<main|sub> <type> <url>".
class NavigationApp : public TestApp {
 public:
  bool OnBeforeNavigation(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                          cef_navigation_type_t type, bool) override {
    const std::string url = request->GetURL().ToString();
    // Indexed directly by cef_navigation_type_t, so the order must follow that enum, whose values
    // run from 0 for a clicked link to 5 for other.
    static const char* const kTypes[] = {"link", "form", "back-forward", "reload", "resubmit", "other"};
    std::lock_guard<std::mutex> hold(lock_);
    // The line keeps the URL from its path on, because the server's port varies; this needs a URL
    // with a slash after its host. The suffixes for a writable request or a wrong thread appear
    // only when that rule is broken, and then the exact comparison in the parent test fails.
    seen_.push_back(std::string(frame->IsMain() ? "main " : "sub ") + kTypes[type] + " " +
                    url.substr(url.find('/', 8)) + (request->IsReadOnly() ? "" : " writable") +
                    (CefCurrentlyOn(TID_RENDERER) ? "" : " off the renderer thread"));
    // Returning true cancels the navigation, and the note above is taken either way.
    return url.ends_with("?blocked");
  }
  std::vector<std::string> Seen() {
    // Called from the child's main thread while navigations are noted on TID_RENDERER. The copy
    // lets the caller go through the lines without holding the lock.
    std::lock_guard<std::mutex> hold(lock_);
    return seen_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> seen_;
};

// On an engine of its own (args[0] the profile), with NavigationApp: ends
// with 0 when the page's own navigations, and only those, were decided
// on TID_RENDERER and the refused one never left the page. Prints what
// was seen.
TEST_CHILD_MODE(v8_navigations) {
  CefRefPtr<NavigationApp> app = new NavigationApp();
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), app.get(), nullptr));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/v8-navigate.html"));
  CHILD_CHECK(browser && WaitForLoadEnd(*client));
  auto seen = [&](size_t count) { return PumpUntil([&] { return app->Seen().size() >= count; }, 15000); };
  // The first entry comes from the frame inside the page. The page itself was loaded by the
  // application and is not noted.
  CHILD_CHECK(seen(1));
  browser->GetMainFrame()->ExecuteJavaScript("location.href = '/plain.html?blocked'", "", 0);
  // A refused navigation has no load end to wait for, so the wait is for its entry in the list.
  CHILD_CHECK(seen(2));
  browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('link').click()", "", 0);
  // Each further step waits for its own load end, counted from the start of the browser, because
  // the next script needs the document that this load brings.
  CHILD_CHECK(WaitForLoadEnd(*client, 2));
  // Goes back to the page that has the form. The application's own load leaves no entry, but the
  // frame in the page does, which is why "sub other /plain.html?frame" is expected twice.
  browser->GetMainFrame()->LoadURL(TestServer::Get().Url("/v8-navigate.html?again"));
  CHILD_CHECK(WaitForLoadEnd(*client, 3));
  browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('form').submit()", "", 0);
  CHILD_CHECK(WaitForLoadEnd(*client, 4));
  for (const auto& line : app->Seen()) printf("%s\n", line.c_str());
  printf("server %s\n", TestServer::Get().Requests().find("blocked") == std::string::npos ? "never asked" : "asked");
  fflush(stdout);
  CloseTestBrowser(client, browser);
  // Every reference to a CEF object must be gone before CefShutdown.
  browser = nullptr;
  CefShutdown();
  return 0;
}

TEST(V8NavigationTest, ThePagesOwnNavigationsWaitForOnBeforeNavigation) {
  testing_support::TempDir profile;
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"v8_navigations", {profile.path()}, 120000);
  ASSERT_TRUE(child.finished);
  ASSERT_EQ(0u, child.exitCode) << child.output;
  std::string lines = child.output;
  // On Windows a child's text output ends its lines with "\r\n"; without the "\r" the lines
  // compare with plain "\n".
  std::erase(lines, '\r');
  EXPECT_EQ("sub other /plain.html?frame\n"
            "main other /plain.html?blocked\n"
            "main link /plain.html?link\n"
            "sub other /plain.html?frame\n"
            "main form /plain.html?q=form\n"
            "server never asked\n",
            lines);
}

// On an engine of its own (args[0] the profile) with site isolation: ends
// with 0 when a frame of another origin, in its own process, has the bridge
// from its first script, its function kept by native code is called back
// there, and its context goes with the page. Prints what it saw.
TEST_CHILD_MODE(v8_isolated_frames) {
  CefRefPtr<IsolatingApp> app = new IsolatingApp();
  CefRefPtr<Bridge> bridge = new Bridge();
  app->SetRenderDelegate(bridge);
  struct Kept {
    CefRefPtr<CefV8Value> function;
    CefRefPtr<CefV8Context> context;
  };
  auto kept = std::make_shared<Kept>();
  auto notes = std::make_shared<Notes>();
  // Set before the engine starts, so that the first script of either document finds it. "keep"
  // stores the function and its context; any other command is noted with its first argument and
  // the URL of the calling frame.
  bridge->SetAnswer([kept, notes](const std::string& command, const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>&, CefString&) {
    if (command == "keep") {
      kept->function = arguments[0];
      kept->context = CefV8Context::GetCurrentContext();
    } else {
      notes->Add(command + " " + (arguments.empty() ? "" : Describe(arguments[0])) + " in " +
                 CefV8Context::GetCurrentContext()->GetFrame()->GetURL().ToString());
    }
    return true;
  });
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), app.get(), nullptr));
  const std::string other = TestServer::Get().OtherOriginUrl("/v8-oopif-frame.html");
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/v8-oopif.html?other=" + other));
  // Waits for the kept function and for the notes of both documents. The frame may start well
  // after the main page, so the page's load end would not be enough.
  CHILD_CHECK(browser && PumpUntil([&] { return kept->function != nullptr && notes->Count() >= 2; }, 30000));
  bool called = false;
  CefPostTask(TID_RENDERER, base::Bind(
                                [](std::shared_ptr<Kept> kept, std::shared_ptr<Notes> notes, bool* called) {
                                  // The page function calls native code with the 41 before it
                                  // returns 42. That is why the "called" line stands before the
                                  // "returned" line in the expected output.
                                  CefRefPtr<CefV8Value> result = kept->function->ExecuteFunctionWithContext(
                                      kept->context, nullptr, {CefV8Value::CreateInt(41)});
                                  notes->Add("returned " + Describe(result));
                                  *called = true;
                                },
                                kept, notes, &called));
  CHILD_CHECK(PumpUntil([&] { return called; }, 30000));
  CloseTestBrowser(client, browser);
  browser = nullptr;
  // The result is printed further down and not checked here, so that a failure still leaves the
  // parent test all the lines to show.
  const bool released = PumpUntil([&] {
    for (const auto& event : bridge->Contexts()) {
      if (event.what == "released" && event.url == other) return true;
    }
    return false;
  }, 15000);
  kept->function = nullptr;
  kept->context = nullptr;
  // The child's own server: its two origins are named for the parent.
  auto named = [&](std::string line) {
    for (const auto& [origin, name] : {std::pair{TestServer::Get().Url(""), "MAIN"},
                                       std::pair{TestServer::Get().OtherOriginUrl(""), "OTHER"}}) {
      const std::string port = origin.substr(origin.rfind(':') + 1);
      for (size_t at; (at = line.find(origin)) != std::string::npos;) line.replace(at, origin.size(), name);
      // The blank after the port keeps a longer number that merely begins with the same digits
      // from matching. Replacing from at + 1 leaves the colon in place, and the loop ends because
      // the new text no longer matches.
      for (size_t at; (at = line.find(":" + port + " ")) != std::string::npos;) line.replace(at + 1, port.size(), name);
    }
    return line;
  };
  for (const auto& line : notes->Lines()) printf("%s\n", named(line).c_str());
  printf("%s\n", released ? "released" : "not released");
  fflush(stdout);
  CefShutdown();
  return 0;
}

TEST(V8IsolationTest, AFrameInAProcessOfItsOwnHasTheBridgeBothWays) {
  testing_support::TempDir profile;
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"v8_isolated_frames", {profile.path()},
                                             120000);
  ASSERT_TRUE(child.finished);
  ASSERT_EQ(0u, child.exitCode) << child.output;
  std::string lines = child.output;
  std::erase(lines, '\r');
  EXPECT_EQ("frame string:main in MAIN/v8-oopif.html?other=OTHER/v8-oopif-frame.html\n"
            "frame string:OTHER in OTHER/v8-oopif-frame.html\n"
            "called int:41/41/41 in OTHER/v8-oopif-frame.html\n"
            "returned int:42/42/42\n"
            "released\n",
            lines);
}

// On an engine of its own (args[0] the profile): a page with the bridge,
// then the engine killed. Ends with 0 when the page's document on the new
// engine has a new context, made with OnContextCreated and callable from
// its first script, and the old one was released and is invalid.
TEST_CHILD_MODE(v8_engine_replaced) {
  CefRefPtr<TestApp> app = new TestApp();
  CefRefPtr<Bridge> bridge = new Bridge();
  app->SetRenderDelegate(bridge);
  // Counts the calls over both engines: the first document gets "answered 1", and the one on the
  // new engine gets "answered 2".
  auto calls = std::make_shared<std::atomic<int>>(0);
  bridge->SetAnswer([calls](const std::string&, const CefV8ValueList&, CefRefPtr<CefV8Value>& retval, CefString&) {
    retval = CefV8Value::CreateString("answered " + std::to_string(++*calls));
    return true;
  });
  CHILD_CHECK(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), TestSettings(args.at(0)), app, nullptr));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(client, TestServer::Get().Url("/v8-first.html"));
  CHILD_CHECK(browser && PumpUntil([&] { return client->title == "first answered 1 bridge"; }, 30000));
  auto documents = [&](const std::string& what) {
    int count = 0;
    // Counts the events of this one page, adding each comparison as 0 or 1, so that contexts of
    // other documents do not disturb the numbers.
    for (const auto& event : bridge->Contexts()) count += event.what == what && event.url.ends_with("/v8-first.html");
    return count;
  };
  CHILD_CHECK(documents("created") == 1);
  CHILD_CHECK(testing_support::SignalEngine(args.at(0), "KILL"));
  // All three have to hold: the old context was released, a second one was created, and the new
  // document's script called the function through it. The limit is long because a whole engine has
  // to start again.
  CHILD_CHECK(PumpUntil([&] { return documents("released") == 1 && documents("created") == 2 && *calls == 2; }, 60000));
  CefRefPtr<CefV8Context> old;
  for (const auto& event : bridge->Contexts()) {
    if (event.what == "released") old = event.context;
  }
  // Starts as true, so the wait below can end only when the task has run and found the old context
  // invalid.
  bool oldValid = true;
  CefPostTask(TID_RENDERER, base::Bind([](CefRefPtr<CefV8Context> context, bool* valid) { *valid = context->IsValid(); },
                                       old, &oldValid));
  CHILD_CHECK(PumpUntil([&] { return !oldValid; }, 10000));
  CloseTestBrowser(client, browser);
  browser = nullptr;
  // The kept context is let go before CefShutdown, like the browser.
  old = nullptr;
  CefShutdown();
  return 0;
}

TEST(V8EngineTest, ANewEngineGivesEveryDocumentANewContext) {
  testing_support::TempDir profile;
  auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"v8_engine_replaced", {profile.path()},
                                             120000);
  ASSERT_TRUE(child.finished);
  // The child makes its checks itself and reports through its exit code; its output serves only to
  // explain a failure.
  EXPECT_EQ(0u, child.exitCode) << child.output;
}

}  // namespace
}  // namespace cef_tests
