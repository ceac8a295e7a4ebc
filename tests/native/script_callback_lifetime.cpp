// The bridge's render-side handler built natively against a stand-in of
// the script types (script_stand_in/), under the address sanitizer: a
// page function that registers itself again while the parent's answer
// runs it. As in the engine layer, every call hands the handler new value
// objects for its arguments, so the registration replaces the only other
// reference to the value being called, and the value's call touches the
// value again after the page's function has returned.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bridge/js_call_handler.h"
#include "include/cef_process_message.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "script callback fault: %s\n", what);
  abort();
}

class ArgumentList : public CefListValue {
 public:
  bool SetSize(size_t size) override {
    texts.resize(size);
    return true;
  }
  bool SetString(int index, const CefString& value) override {
    texts.at(static_cast<size_t>(index)) = value.ToString();
    return true;
  }
  std::vector<std::string> texts;
  IMPLEMENT_REFCOUNTING(ArgumentList);
};

class Message : public CefProcessMessage {
 public:
  CefRefPtr<CefListValue> GetArgumentList() override { return arguments; }
  CefRefPtr<ArgumentList> arguments = new ArgumentList;
  IMPLEMENT_REFCOUNTING(Message);
};

// What the browser side received, each message's arguments joined by '|'.
std::vector<std::string> g_sent;

class Browser : public CefBrowser {
 public:
  bool SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message) override {
    Check(target == PID_BROWSER, "a bridge call goes to the browser side");
    std::string joined;
    for (const auto& text : static_cast<Message*>(message.get())->arguments->texts) joined += text + "|";
    g_sent.push_back(joined);
    return true;
  }
  IMPLEMENT_REFCOUNTING(Browser);
};

class Context : public CefV8Context {
 public:
  bool IsValid() override { return true; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser; }
  CefRefPtr<Browser> browser = new Browser;
  IMPLEMENT_REFCOUNTING(Context);
};

CefRefPtr<Context> g_page;

class StringValue : public CefV8Value {
 public:
  explicit StringValue(std::string text) : text_(std::move(text)) {}
  bool IsFunction() override { return false; }
  CefString GetStringValue() override { return text_; }
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context>, CefRefPtr<CefV8Value>,
                                                   const CefV8ValueList&) override {
    return nullptr;
  }

 private:
  const std::string text_;
  IMPLEMENT_REFCOUNTING(StringValue);
};

// One value object for a page function; `body` is the function's script.
class FunctionValue : public CefV8Value {
 public:
  using Body = std::function<void(const std::string& text)>;
  explicit FunctionValue(Body body) : body_(std::move(body)) {}
  bool IsFunction() override { return true; }
  CefString GetStringValue() override { return CefString(); }
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value>,
                                                   const CefV8ValueList& arguments) override {
    Check(context.get() == g_page.get(), "the function runs in the context it was registered from");
    body_(arguments.at(0)->GetStringValue().ToString());
    // After the script: the value's own state, as the layer reads its
    // exception state once the page has answered.
    ++calls_;
    return nullptr;
  }

 private:
  Body body_;
  int calls_ = 0;
  IMPLEMENT_REFCOUNTING(FunctionValue);
};

CefRefPtr<CefV8Value> Text(const char* text) { return new StringValue(text); }

}  // namespace

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() { return g_page; }
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int value) { return new StringValue(std::to_string(value)); }
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) { return new StringValue(value.ToString()); }
CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  Check(name == CefString("MallClient"), "the process message is MallClient");
  return new Message;
}

int main() {
  constexpr int kAnswers = 1000;
  g_page = new Context;
  CefRefPtr<CJSCallHandler> handler = new CJSCallHandler;
  std::vector<std::string> heard;
  // function on(t) { heard.push(t); MallClient('regtocpp', on, 'again'); }
  std::function<void(const std::string&)> on = [&](const std::string& text) {
    heard.push_back(text);
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    handler->Execute("MallClient", nullptr, {Text("regtocpp"), new FunctionValue(on), Text("again")}, retval,
                     exception);
  };
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  handler->Execute("MallClient", nullptr, {Text("regtocpp"), new FunctionValue(on), Text("first")}, retval,
                   exception);
  for (int i = 0; i < kAnswers; ++i) handler->RunCallback(CefString("answer " + std::to_string(i)));

  Check(heard.size() == kAnswers, "every answer reached the page function");
  for (int i = 0; i < kAnswers; ++i) Check(heard[i] == "answer " + std::to_string(i), "answers in order");
  Check(g_sent.size() == kAnswers + 1, "every registration was sent on");
  Check(g_sent.front() == "regtocpp||first|", "the first registration's text");
  Check(g_sent.back() == "regtocpp||again|", "a registration's text");
  handler = nullptr;
  g_page = nullptr;
  printf("%d answers to a function that registers itself again\n", kAnswers);
  return 0;
}
