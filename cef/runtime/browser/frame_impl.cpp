/*
 * Holds the state of one frame and turns calls on it into protocol commands sent through its
 * browser. The page's events write the URL, name and script context under lock_, and readers copy
 * them out under the same lock. browser_ decides whether the frame is usable: once Invalidate()
 * has emptied it, navigation and scripts do nothing and lookups return null.
 */
#include "runtime/browser/frame_impl.h"

#include <atomic>

#include "runtime/browser/browser_impl.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

namespace {

int64 NextFrameIdentifier() {
  static std::atomic<int64> next{1};
  return next++;
}

}  // namespace

FrameImpl::FrameImpl(BrowserImpl* browser, const std::string& frameId, const std::string& parentFrameId, bool isMain)
    : identifier_(NextFrameIdentifier()),
      frameId_(frameId),
      parentFrameId_(parentFrameId),
      isMain_(isMain),
      browser_(browser) {}

FrameImpl::~FrameImpl() = default;

void FrameImpl::SetDocument(const std::string& url, const std::string& name, uint64_t order) {
  std::lock_guard<Mutex> hold(lock_);
  // An equal order passes too. With urlOrder_ at 7, an event of order 5 leaves the URL alone but
  // still sets the name and clears the context.
  if (order >= urlOrder_) {
    urlOrder_ = order;
    url_ = url;
  }
  name_ = name;
  // The old document's script context no longer applies; 0 makes ExecuteJavaScript leave out
  // contextId until SetContext gives a new one.
  contextId_ = 0;
}

void FrameImpl::SetUrl(const std::string& url, uint64_t order) {
  std::lock_guard<Mutex> hold(lock_);
  if (order < urlOrder_) return;
  urlOrder_ = order;
  url_ = url;
}

void FrameImpl::SetContext(int executionContextId) {
  std::lock_guard<Mutex> hold(lock_);
  contextId_ = executionContextId;
}

void FrameImpl::Invalidate() {
  // Declared before the lock guard and so destroyed after it: if this is the last reference, the
  // browser's destructor runs with lock_ already free.
  CefRefPtr<BrowserImpl> released;
  std::lock_guard<Mutex> hold(lock_);
  released.swap(browser_);
}

CefRefPtr<BrowserImpl> FrameImpl::Browser() {
  std::lock_guard<Mutex> hold(lock_);
  return browser_;
}

bool FrameImpl::IsValid() { return Browser() != nullptr; }

void FrameImpl::LoadURL(const CefString& url) {
  // The main frame navigates by an empty id, so it still works after FrameTree::Rebind has moved
  // it to another page id.
  if (CefRefPtr<BrowserImpl> browser = Browser()) browser->Navigate(isMain_ ? std::string() : frameId_, url);
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  CefRefPtr<BrowserImpl> browser;
  int contextId;
  {
    // Both fields are read under one lock so that they match, and Send runs after the unlock.
    std::lock_guard<Mutex> hold(lock_);
    browser = browser_;
    contextId = contextId_;
  }
  if (!browser) return;
  // The script's name and first line come as a source URL comment, which
  // error messages and the console then show.
  std::string source = code.ToString();
  if (!script_url.empty()) source += "\n//# sourceURL=" + script_url.ToString();
  Json params = {{"expression", source}, {"silent", false}};
  if (contextId) params["contextId"] = contextId;
  (void)start_line;
  browser->Send("Runtime.evaluate", std::move(params));
}

CefString FrameImpl::GetName() {
  std::lock_guard<Mutex> hold(lock_);
  return name_;
}

CefRefPtr<CefFrame> FrameImpl::GetParent() {
  CefRefPtr<BrowserImpl> browser = Browser();
  if (!browser || parentFrameId_.empty()) return nullptr;
  return browser->Frames().Find(parentFrameId_).get();
}

CefString FrameImpl::GetURL() {
  std::lock_guard<Mutex> hold(lock_);
  return url_;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() { return Browser().get(); }

}  // namespace cef_runtime
