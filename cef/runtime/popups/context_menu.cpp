/*
 * Runs a page's context menu from the script's report to the end of the popup. OnReport turns the
 * report into parameters and a default model, lets the client's handler change the model, and Show
 * turns what is visible into popup rows. The popup answers through OnPopupChosen or
 * OnPopupDismissed, and both end in Finish, which clears the menu's state and tells the handler.
 * The frame, parameters and model are held in between, because the handler is given them again
 * with the chosen command.
 */
#include "runtime/popups/context_menu.h"

#include <cmath>

#include "include/wrapper/cef_helpers.h"
#include "include/internal/cef_string.h"
#include "runtime/browser/page_host.h"
#include "runtime/common/log.h"
#include "runtime/common/system_clipboard.h"
#include "runtime/popups/context_menu_js.h"

namespace cef_runtime {

namespace {

cef_context_menu_media_type_t MediaTypeOf(const std::string& element) {
  if (element == "img" || element == "canvas") return CM_MEDIATYPE_IMAGE;
  if (element == "video") return CM_MEDIATYPE_VIDEO;
  if (element == "audio") return CM_MEDIATYPE_AUDIO;
  return CM_MEDIATYPE_NONE;
}

// Labels mark their access keys with '&' ("&&" is an ampersand); the list
// shows them without.
std::wstring WithoutAccessKeys(const std::wstring& label) {
  // The character after a mark is copied unseen, which is what keeps the second of a double: "Save
  // && &Quit" becomes "Save & Quit". A lone '&' at the very end has nothing to mark and stays.
  std::wstring shown;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == L'&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return shown;
}

}  // namespace

const char* ContextMenu::Script() { return scripts::kContextMenu; }

// Each key has a default, so a report that lacks some still gives usable data. Positions are
// rounded before the frame's offset is added: x 10.6 in a frame at 100 gives 111.
ContextMenuData ContextMenu::DataOf(const Json& report, const CefPoint& frameOffset, const std::string& pageUrl,
                                    bool clipboardHasText) {
  ContextMenuData data;
  data.x = static_cast<int>(std::lround(report.value("x", 0.0))) + frameOffset.x;
  data.y = static_cast<int>(std::lround(report.value("y", 0.0))) + frameOffset.y;
  data.pageUrl = pageUrl;
  // Left empty for the top frame, because GetTypeFlags takes a frame URL as the sign of a
  // subframe.
  if (!report.value("top", true)) data.frameUrl = report.value("frameUrl", std::string());
  data.frameCharset = report.value("charset", std::string());
  data.linkUrl = report.value("link", std::string());
  data.unfilteredLinkUrl = report.value("unfilteredLink", std::string());
  data.mediaType = MediaTypeOf(report.value("media", std::string()));
  if (data.mediaType != CM_MEDIATYPE_NONE) data.sourceUrl = report.value("src", std::string());
  data.hasImageContents = report.value("hasImage", false);
  if (data.mediaType == CM_MEDIATYPE_VIDEO || data.mediaType == CM_MEDIATYPE_AUDIO) {
    data.mediaStateFlags = (report.value("paused", false) ? CM_MEDIAFLAG_PAUSED : 0) |
                           (report.value("muted", false) ? CM_MEDIAFLAG_MUTED : 0) |
                           (report.value("loop", false) ? CM_MEDIAFLAG_LOOP : 0) |
                           (report.value("controls", false) ? CM_MEDIAFLAG_CONTROL_ROOT_ELEMENT : 0);
  }
  data.selectionText = report.value("selection", std::string());
  data.editable = report.value("editable", false);
  const bool selected = !data.selectionText.empty();
  // Copy and Select all do not need an editable field: selected text on a plain page gives both.
  // The flags added below change the content, so they are for editable fields only, and Cut and
  // Delete also need a selection.
  int edit = (selected ? CM_EDITFLAG_CAN_COPY : 0) | (report.value("filled", true) ? CM_EDITFLAG_CAN_SELECT_ALL : 0);
  if (data.editable) {
    edit |= (report.value("canUndo", false) ? CM_EDITFLAG_CAN_UNDO : 0) |
            (report.value("canRedo", false) ? CM_EDITFLAG_CAN_REDO : 0) |
            (selected ? CM_EDITFLAG_CAN_CUT | CM_EDITFLAG_CAN_DELETE : 0) |
            (clipboardHasText ? CM_EDITFLAG_CAN_PASTE : 0);
  }
  data.editStateFlags = edit;
  return data;
}

void ContextMenu::DefaultModel(const ContextMenuData& data, bool canGoBack, bool canGoForward, CefMenuModel& model) {
  const int edit = data.editStateFlags;
  // The item is added first because SetEnabled finds it by its command id.
  auto add = [&](int command, const wchar_t* label, bool enabled) {
    model.AddItem(command, label);
    model.SetEnabled(command, enabled);
  };
  if (data.editable) {
    add(MENU_ID_UNDO, L"&Undo", edit & CM_EDITFLAG_CAN_UNDO);
    add(MENU_ID_REDO, L"&Redo", edit & CM_EDITFLAG_CAN_REDO);
    model.AddSeparator();
    add(MENU_ID_CUT, L"Cu&t", edit & CM_EDITFLAG_CAN_CUT);
    add(MENU_ID_COPY, L"&Copy", edit & CM_EDITFLAG_CAN_COPY);
    add(MENU_ID_PASTE, L"&Paste", edit & CM_EDITFLAG_CAN_PASTE);
    add(MENU_ID_DELETE, L"&Delete", edit & CM_EDITFLAG_CAN_DELETE);
    model.AddSeparator();
    add(MENU_ID_SELECT_ALL, L"Select &all", edit & CM_EDITFLAG_CAN_SELECT_ALL);
  } else if (!data.selectionText.empty()) {
    add(MENU_ID_COPY, L"&Copy", true);
  } else {
    add(MENU_ID_BACK, L"&Back", canGoBack);
    add(MENU_ID_FORWARD, L"&Forward", canGoForward);
    model.AddSeparator();
    add(MENU_ID_RELOAD, L"Re&load", true);
  }
}

void ContextMenu::OnReport(int contextId, const std::string& frameId, const CefPoint& frameOffset,
                           const Json& report) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefContextMenuHandler> handler = browser_->Client()->GetContextMenuHandler();
  // The earlier popup goes before the fields are replaced, so that if it reports its dismissal
  // from within this call, Finish still sees the frame of the menu that ends.
  popup_.Dismiss();
  contextId_ = contextId;
  frame_ = browser_->FindFrame(frameId);
  // The reported frame may be gone by now; the main frame then stands in, so the handler has a
  // frame to work with.
  if (!frame_) frame_ = browser_->Browser()->GetMainFrame();
  params_ = new ContextMenuParamsImpl(
      DataOf(report, frameOffset, browser_->Browser()->GetMainFrame()->GetURL().ToString(), ClipboardHasText()));
  model_ = new MenuModelImpl();
  DefaultModel(params_->Data(), browser_->Browser()->CanGoBack(), browser_->Browser()->CanGoForward(), *model_);
  // The handler may add, remove, hide or disable items, so Show reads the model only after this
  // call. Without a handler the default model is shown as it is.
  if (handler) handler->OnBeforeContextMenu(browser_->Browser(), frame_, params_.get(), model_.get());
  Show();
}

// Hidden items are skipped before separators are looked at, so a group that is hidden whole leaves
// one separator, not two: Copy, separator, hidden item, separator, Reload shows as Copy,
// separator, Reload.
void ContextMenu::Show() {
  std::vector<PopupRow> rows;
  bool checks = false;
  for (const MenuModelImpl::Item& item : model_->Items()) {
    if (!item.visible) continue;
    PopupRow row;
    // A separator leads no list and follows no other.
    if (item.type == MENUITEMTYPE_SEPARATOR) {
      if (rows.empty() || rows.back().kind == PopupRow::Kind::kSeparator) continue;
      row.kind = PopupRow::Kind::kSeparator;
    }
    row.label = WithoutAccessKeys(item.label.ToWString());
    row.enabled = item.enabled;
    row.checked = item.checked;
    // The command id comes back as the value of OnPopupChosen.
    row.value = item.commandId;
    // One check or radio item is enough to give the whole list a check column, whether or not it
    // is checked.
    checks = checks || item.type == MENUITEMTYPE_CHECK || item.type == MENUITEMTYPE_RADIO;
    rows.push_back(std::move(row));
  }
  while (!rows.empty() && rows.back().kind == PopupRow::Kind::kSeparator) rows.pop_back();
  // A handler that empties or hides the whole model suppresses the menu; no popup will then report
  // its end, so it is ended here.
  if (rows.empty()) return Finish();
  PopupStyle style;
  style.fontSize = 12;
  style.scale = browser_->ViewScale();
  style.checkColumn = checks;
  const ContextMenuData& data = params_->Data();
  popup_.Show(this, PopupList(std::move(rows), -1), style, CefRect(data.x, data.y, 0, 0),
              PagePopup::Placement::kAtPoint);
}

// The handler is asked first, and a default command runs only when it declines. Finish comes last,
// since it drops the frame and parameters that the handler is given here.
void ContextMenu::OnPopupChosen(int value, uint32_t eventFlags) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefContextMenuHandler> handler = browser_->Client()->GetContextMenuHandler();
  const bool handled = handler && handler->OnContextMenuCommand(browser_->Browser(), frame_, params_.get(), value,
                                                                static_cast<cef_event_flags_t>(eventFlags));
  if (!handled && !RunDefault(value)) CEF_LOG(kWarning) << "context-menu command " << value << " is not in this layer";
  Finish();
}

void ContextMenu::OnPopupDismissed() { Finish(); }

void ContextMenu::Finish() {
  // The fields are cleared before the handler is called, with the frame kept in a local. A second
  // call, even one made from within the handler, finds no frame and returns, so each menu is
  // reported as dismissed once.
  CefRefPtr<CefFrame> frame = frame_;
  frame_ = nullptr;
  params_ = nullptr;
  model_ = nullptr;
  if (!frame) return;
  if (auto handler = browser_->Client()->GetContextMenuHandler()) {
    handler->OnContextMenuDismissed(browser_->Browser(), frame);
  }
}

// Knows more commands than DefaultModel offers, such as reloading without the cache and stopping a
// load, because a handler may add those to the model itself.
bool ContextMenu::RunDefault(int commandId) {
  switch (commandId) {
    case MENU_ID_BACK: browser_->Browser()->GoBack(); return true;
    case MENU_ID_FORWARD: browser_->Browser()->GoForward(); return true;
    case MENU_ID_RELOAD: browser_->Browser()->Reload(); return true;
    case MENU_ID_RELOAD_NOCACHE: browser_->Browser()->ReloadIgnoreCache(); return true;
    case MENU_ID_STOPLOAD: browser_->Browser()->StopLoad(); return true;
    case MENU_ID_UNDO: RunEditing("undo"); return true;
    case MENU_ID_REDO: RunEditing("redo"); return true;
    case MENU_ID_DELETE: RunEditing("delete"); return true;
    case MENU_ID_SELECT_ALL: RunEditing("selectAll"); return true;
    case MENU_ID_PASTE: Paste(); return true;
    // What the engine copies reaches the system's clipboard as a key's
    // copy does (PageClipboard).
    case MENU_ID_CUT: RunEditing("cut"); return true;
    case MENU_ID_COPY: RunEditing("copy"); return true;
    default: return false;
  }
}

// Runs in the context that sent the report, where the menu script lives. The command travels as an
// argument and not as part of the source, and the call counts as a user gesture, which engines may
// demand for clipboard commands.
void ContextMenu::RunEditing(const char* command) {
  browser_->Send("Runtime.callFunctionOn", {{"functionDeclaration", "function(c) { __cefMenu.run(c); }"},
                                            {"executionContextId", contextId_},
                                            {"arguments", Json::array({{{"value", command}}})},
                                            {"userGesture", true}});
}

void ContextMenu::Paste() {
  // The system's clipboard is what the user copied last, in this program
  // or another; the field that the menu was opened on has the focus.
  if (const auto text = ReadClipboardText(); text && !text->empty()) {
    // Text goes in as typed input, without the menu script; a clipboard with no text leaves the
    // field and its selection alone.
    browser_->Send("Input.insertText", {{"text", CefString(EngineLineBreaks(*text)).ToString()}});
  }
}

}  // namespace cef_runtime
