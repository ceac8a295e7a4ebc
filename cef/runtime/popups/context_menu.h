#pragma once

#include <string>

#include "include/cef_context_menu_handler.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/popups/context_menu_params_impl.h"
#include "runtime/popups/menu_model_impl.h"
#include "runtime/popups/page_popup.h"

namespace cef_runtime {

class PageHost;

// Context menus as the framework runs them. The engine shows none, so a
// script of the agent world reports every contextmenu event that the page
// did not cancel, with what it was opened on; the layer makes the default
// model for it (DefaultModel), hands it to CefContextMenuHandler's
// OnBeforeContextMenu and shows what is left as a PagePopup. A chosen
// command goes to OnContextMenuCommand, and the layer runs the default
// commands the handler left (RunDefault). TID_UI.
class ContextMenu : public PopupOwner {
 public:
  ContextMenu(PageHost* browser, PagePopup& popup) : browser_(browser), popup_(popup) {}

  static const char* Script();
  // A report of the script in agent context `contextId` of `frameId`,
  // with the view position of that frame.
  void OnReport(int contextId, const std::string& frameId, const CefPoint& frameOffset, const Json& report);

  // The framework's default items for what the menu was opened on:
  // editing commands in an editable field, Copy over a selection, else
  // Back, Forward and Reload.
  static void DefaultModel(const ContextMenuData& data, bool canGoBack, bool canGoForward, CefMenuModel& model);
  // What the report says the menu was opened on, in view coordinates.
  static ContextMenuData DataOf(const Json& report, const CefPoint& frameOffset, const std::string& pageUrl,
                                bool clipboardHasText);

  // PopupOwner methods:
  void OnPopupChosen(int value, uint32_t eventFlags) override;
  void OnPopupDismissed() override;

 private:
  void Show();
  // The default command `commandId`; false when it is none of the layer's.
  bool RunDefault(int commandId);
  void RunEditing(const char* command);
  void Paste();
  void Finish();

  PageHost* const browser_;
  PagePopup& popup_;
  // The menu being shown, from OnBeforeContextMenu to its end.
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<ContextMenuParamsImpl> params_;
  CefRefPtr<MenuModelImpl> model_;
  int contextId_ = 0;
};

}  // namespace cef_runtime
