/*
 * Turns the calls that tests care about into lines of the shared log. Tests compare these lines
 * literally, so the label, the order of the fields and the spacing are part of what they rely on;
 * a change here means changing their expected text. Flags print as 0 or 1, as in "Focus 1".
 */
#include "tests/tab/fake_browser.h"

namespace tab_tests {

namespace {

// Common start of the click, move and wheel lines, such as "10,20 mods=16".
std::string MouseText(const CefMouseEvent& event) {
  return std::to_string(event.x) + "," + std::to_string(event.y) + " mods=" + std::to_string(event.modifiers);
}

}  // namespace

void FakeFrame::LoadURL(const CefString& url) {
  // A frame made on its own may have no log, and then the call leaves no trace. The host has no
  // such check and needs a log.
  if (m_log) m_log->push_back("LoadURL " + url.ToString());
}

void FakeBrowserHost::CloseBrowser(bool force_close) { m_log->push_back("CloseBrowser " + std::to_string(force_close)); }

void FakeBrowserHost::SendKeyEvent(const CefKeyEvent& event) {
  // The char field packs three values: character, unmodified character and whether an editable
  // field has the focus.
  m_log->push_back("Key type=" + std::to_string(event.type) + " code=" + std::to_string(event.windows_key_code) +
                   " native=" + std::to_string(event.native_key_code) + " sys=" + std::to_string(event.is_system_key) +
                   " mods=" + std::to_string(event.modifiers) + " char=" + std::to_string(event.character) + "/" +
                   std::to_string(event.unmodified_character) + "/" + std::to_string(event.focus_on_editable_field));
}

void FakeBrowserHost::SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                                          int clickCount) {
  m_log->push_back("Click " + MouseText(event) + " button=" + std::to_string(type) + " up=" + std::to_string(mouseUp) +
                   " count=" + std::to_string(clickCount));
}

void FakeBrowserHost::SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) {
  m_log->push_back("Move " + MouseText(event) + " leave=" + std::to_string(mouseLeave));
}

void FakeBrowserHost::SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) {
  m_log->push_back("Wheel " + MouseText(event) + " dx=" + std::to_string(deltaX) + " dy=" + std::to_string(deltaY));
}

void FakeBrowserHost::SendFocusEvent(bool setFocus) { m_log->push_back("Focus " + std::to_string(setFocus)); }

void FakeBrowserHost::SendCaptureLostEvent() { m_log->push_back("CaptureLost"); }

// m_log already exists here because it is declared before the two members that receive it.
FakeBrowser::FakeBrowser(HWND window, const std::string& url)
    : m_host(new FakeBrowserHost(window, m_log)), m_mainFrame(new FakeFrame(true, url, m_log)) {}

}  // namespace tab_tests
