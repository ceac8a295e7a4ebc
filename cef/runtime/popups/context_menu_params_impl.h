/*
 * Carries the facts of one context menu from the code that gathers them to the client's handler.
 * The plain struct is filled first and then moved into a reference-counted object, whose getters
 * answer from it without asking the page again.
 */
#pragma once

#include <string>

#include "include/cef_context_menu_handler.h"

namespace cef_runtime {

// What a context menu was opened on, as the agent script saw it, in view
// coordinates.
struct ContextMenuData {
  int x = 0;
  int y = 0;
  std::string linkUrl;
  std::string unfilteredLinkUrl;
  // Filled only when mediaType is not none.
  std::string sourceUrl;
  bool hasImageContents = false;
  std::string pageUrl;
  std::string frameUrl;  // empty in the main frame
  std::string frameCharset;
  cef_context_menu_media_type_t mediaType = CM_MEDIATYPE_NONE;
  // Flag sets are plain ints, since or-ing C enumerators gives an int in C++; the getters cast
  // them back.
  int mediaStateFlags = CM_MEDIAFLAG_NONE;
  std::string selectionText;
  bool editable = false;
  int editStateFlags = CM_EDITFLAG_NONE;
};

class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  explicit ContextMenuParamsImpl(ContextMenuData data) : data_(std::move(data)) {}

  // The reference lasts only as long as this object, so hold a CefRefPtr while using it.
  const ContextMenuData& Data() const { return data_; }

  // CefContextMenuParams methods:
  int GetXCoord() override { return data_.x; }
  int GetYCoord() override { return data_.y; }
  TypeFlags GetTypeFlags() override;
  CefString GetLinkUrl() override { return data_.linkUrl; }
  CefString GetUnfilteredLinkUrl() override { return data_.unfilteredLinkUrl; }
  CefString GetSourceUrl() override { return data_.sourceUrl; }
  bool HasImageContents() override { return data_.hasImageContents; }
  CefString GetPageUrl() override { return data_.pageUrl; }
  CefString GetFrameUrl() override { return data_.frameUrl; }
  CefString GetFrameCharset() override { return data_.frameCharset; }
  MediaType GetMediaType() override { return data_.mediaType; }
  MediaStateFlags GetMediaStateFlags() override { return static_cast<MediaStateFlags>(data_.mediaStateFlags); }
  CefString GetSelectionText() override { return data_.selectionText; }
  CefString GetMisspelledWord() override { return CefString(); }
  bool GetDictionarySuggestions(std::vector<CefString>& suggestions) override;
  bool IsEditable() override { return data_.editable; }
  bool IsSpellCheckEnabled() override { return false; }
  EditStateFlags GetEditStateFlags() override { return static_cast<EditStateFlags>(data_.editStateFlags); }

 private:
  // Constant, so the handler sees the same answers before the menu is shown and when a command is
  // chosen.
  const ContextMenuData data_;

  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

}  // namespace cef_runtime
