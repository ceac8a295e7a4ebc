/*
 * Turns the page script's reports about a select element into calls on the shared popup, and the
 * popup's callbacks into calls back to the script. An "open" report stores the context and the
 * opening's number, which later reports must match and which go back with a choice or a dismissal.
 * These two ids are not reset when a list ends, so they describe the latest opening, not
 * necessarily a visible one.
 */
#include "runtime/popups/select_popup.h"

#include <cmath>

#include "include/wrapper/cef_helpers.h"
#include "include/internal/cef_string.h"
#include "runtime/browser/page_host.h"
#include "runtime/popups/select_popup_js.h"

namespace cef_runtime {

namespace {

// GDI knows font families by name; CSS's generic ones are mapped to the
// platform's usual faces.
std::wstring FirstFamily(const std::string& cssFamilies) {
  // Without a comma, find gives npos and substr takes the whole string. For example, "Courier
  // New", monospace is cut at the comma and then loses its quotes, leaving Courier New.
  std::string family = cssFamilies.substr(0, cssFamilies.find(','));
  const size_t begin = family.find_first_not_of(" \"'");
  const size_t end = family.find_last_not_of(" \"'");
  // A string of only blanks and quotes has no begin; substr would throw on npos, so it becomes
  // empty and ends up as Arial.
  family = begin == std::string::npos ? std::string() : family.substr(begin, end - begin + 1);
  if (family == "serif") return L"Times New Roman";
  if (family == "sans-serif" || family == "system-ui" || family.empty()) return L"Arial";
  if (family == "monospace") return L"Courier New";
  return CefString(family).ToWString();
}

// The highlight is a position among all rows, while `selected` is an option index. With a group
// row followed by options 0 and 1, selected 1 gives highlighted 2.
PopupList ListOf(const Json& report) {
  std::vector<PopupRow> rows;
  int highlighted = -1;
  const int selected = report.value("selected", -1);
  for (const Json& item : report.value("rows", Json::array())) {
    PopupRow row;
    const std::string kind = item.value("kind", std::string());
    row.kind = kind == "group" ? PopupRow::Kind::kGroup
               : kind == "separator" ? PopupRow::Kind::kSeparator
                                     : PopupRow::Kind::kItem;
    row.label = CefString(item.value("label", std::string())).ToWString();
    row.enabled = item.value("enabled", true);
    row.indented = item.value("indented", false);
    row.value = item.value("index", -1);
    if (row.kind == PopupRow::Kind::kItem && row.value == selected) highlighted = static_cast<int>(rows.size());
    rows.push_back(std::move(row));
  }
  return PopupList(std::move(rows), highlighted);
}

// A missing key counts as 0; halves round away from zero, so 12.5 becomes 13.
int Rounded(const Json& report, const char* key) { return static_cast<int>(std::lround(report.value(key, 0.0))); }

}  // namespace

const char* SelectPopup::Script() { return scripts::kSelectPopup; }

void SelectPopup::OnReport(int contextId, const CefPoint& frameOffset, const Json& report) {
  CEF_REQUIRE_UI_THREAD();
  const std::string action = report.value("action", std::string());
  const int id = report.value("id", 0);
  // A report about an earlier opening, or from another context, must not close or change the list
  // now shown.
  const bool ours = popup_.ShownFor(this) && contextId == contextId_ && id == selectId_;
  if (action == "close") {
    if (ours) popup_.Dismiss(this);
  } else if (action == "update") {
    if (ours) popup_.Update(this, ListOf(report));
  } else if (action == "open") {
    // An earlier list of ours is told its end under its own number.
    popup_.Dismiss(this);
    contextId_ = contextId;
    selectId_ = id;
    PopupStyle style;
    style.fontFamily = FirstFamily(report.value("fontFamily", std::string()));
    // A missing size, or one such as 0.4 that rounds to 0, becomes 1 rather than PopupStyle's
    // default.
    style.fontSize = std::max(1, Rounded(report, "fontSize"));
    style.scale = browser_->ViewScale();
    // The script measures within its own frame; the offset moves the place into the view.
    const CefRect anchor(Rounded(report, "x") + frameOffset.x, Rounded(report, "y") + frameOffset.y,
                         Rounded(report, "width"), Rounded(report, "height"));
    popup_.Show(this, ListOf(report), style, anchor, PagePopup::Placement::kBelow);
  }
}

void SelectPopup::OnContextGone(int contextId) {
  CEF_REQUIRE_UI_THREAD();
  if (contextId == contextId_) popup_.Dismiss(this);
}

void SelectPopup::OnPopupChosen(int value, uint32_t) { CallScript("choose", {selectId_, value}); }

void SelectPopup::OnPopupDismissed() { CallScript("dismiss", {selectId_}); }

void SelectPopup::CallScript(const char* method, Json arguments) {
  // The method's name travels as an argument too, not in the script's text.
  Json values = Json::array({{{"value", method}}});
  // Each argument is wrapped as the protocol's call argument. Choosing value 2 for opening 4 runs
  // __cefSelect["choose"](4, 2).
  for (const Json& argument : arguments) values.push_back({{"value", argument}});
  browser_->Send("Runtime.callFunctionOn",
                 {{"functionDeclaration", "function(method, ...a) { __cefSelect[method](...a); }"},
                  {"executionContextId", contextId_},
                  {"arguments", values},
                  {"userGesture", true}});
}

}  // namespace cef_runtime
