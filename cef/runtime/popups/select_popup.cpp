#include "runtime/popups/select_popup.h"

#include <cmath>

#include "include/internal/cef_string.h"
#include "runtime/browser/browser_impl.h"

namespace cef_runtime {

namespace {

// Runs in the agent world of every frame. A press on a single-line select
// (or Space, F4, Alt+Up/Down on a focused one) opens the layer's list
// instead of the engine's; Enter, which would open the engine's list too,
// does nothing, as on Windows. The list follows the select's options while
// it is open and closes when the select goes or is disabled.
const char kScript[] = R"js((() => {
  const report = value => { try { __cefRuntimeReport(JSON.stringify({kind: 'select', value})); } catch (e) {} };
  let open = null, openId = 0, observer = null;
  const isListSelect = el => el instanceof HTMLSelectElement && !el.multiple && el.size <= 1 &&
      getComputedStyle(el).appearance !== 'base-select';
  const optionRow = (option, group) => ({kind: 'item', label: option.label, index: option.index,
      enabled: !option.disabled && !(group && group.disabled), indented: !!group});
  const rowsOf = select => {
    const rows = [];
    const add = (option, group) => { if (!option.hidden) rows.push(optionRow(option, group)); };
    for (const child of select.children) {
      if (child instanceof HTMLOptionElement) add(child, null);
      else if (child instanceof HTMLHRElement) rows.push({kind: 'separator'});
      else if (child instanceof HTMLOptGroupElement) {
        rows.push({kind: 'group', label: child.label});
        for (const option of child.children) if (option instanceof HTMLOptionElement) add(option, child);
      }
    }
    return rows;
  };
  const describe = (action) => {
    const box = open.getBoundingClientRect();
    const style = getComputedStyle(open);
    return {action, id: openId, x: box.left, y: box.top, width: box.width, height: box.height,
            rows: rowsOf(open), selected: open.selectedIndex,
            fontSize: parseFloat(style.fontSize) || 13, fontFamily: style.fontFamily};
  };
  const close = () => {
    if (observer) observer.disconnect();
    observer = null;
    open = null;
  };
  const show = select => {
    close();
    open = select;
    openId += 1;
    observer = new MutationObserver(() => {
      if (!open) return;
      if (!open.isConnected || open.disabled) {
        const id = openId;
        close();
        report({action: 'close', id});
      } else {
        report(describe('update'));
      }
    });
    observer.observe(select, {subtree: true, childList: true, attributes: true, characterData: true});
    select.focus({preventScroll: true});
    report(describe('open'));
  };
  addEventListener('mousedown', e => {
    const select = e.composedPath()[0];
    if (e.button !== 0 || !isListSelect(select)) return;
    e.preventDefault();
    show(select);
  }, true);
  addEventListener('keydown', e => {
    const select = e.composedPath()[0];
    if (!isListSelect(select)) return;
    const opens = e.key === ' ' || e.key === 'F4' || (e.altKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'));
    if (!opens && e.key !== 'Enter') return;
    e.preventDefault();
    if (opens) show(select);
  }, true);
  globalThis.__cefSelect = {
    choose(id, index) {
      if (id !== openId || !open) return;
      const select = open;
      close();
      if (select.selectedIndex === index) return;
      select.selectedIndex = index;
      select.dispatchEvent(new Event('input', {bubbles: true, composed: true}));
      select.dispatchEvent(new Event('change', {bubbles: true}));
    },
    dismiss(id) { if (id === openId) close(); },
  };
})();)js";

// GDI knows font families by name; CSS's generic ones are mapped to the
// platform's usual faces.
std::wstring FirstFamily(const std::string& cssFamilies) {
  std::string family = cssFamilies.substr(0, cssFamilies.find(','));
  const size_t begin = family.find_first_not_of(" \"'");
  const size_t end = family.find_last_not_of(" \"'");
  family = begin == std::string::npos ? std::string() : family.substr(begin, end - begin + 1);
  if (family == "serif") return L"Times New Roman";
  if (family == "sans-serif" || family == "system-ui" || family.empty()) return L"Arial";
  if (family == "monospace") return L"Courier New";
  return CefString(family).ToWString();
}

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

int Rounded(const Json& report, const char* key) { return static_cast<int>(std::lround(report.value(key, 0.0))); }

}  // namespace

const char* SelectPopup::Script() { return kScript; }

void SelectPopup::OnReport(int contextId, const CefPoint& frameOffset, const Json& report) {
  const std::string action = report.value("action", std::string());
  const int id = report.value("id", 0);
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
    style.fontSize = std::max(1, Rounded(report, "fontSize"));
    style.scale = browser_->View().Scale();
    const CefRect anchor(Rounded(report, "x") + frameOffset.x, Rounded(report, "y") + frameOffset.y,
                         Rounded(report, "width"), Rounded(report, "height"));
    popup_.Show(this, ListOf(report), style, anchor, PagePopup::Placement::kBelow);
  }
}

void SelectPopup::OnContextGone(int contextId) {
  if (contextId == contextId_) popup_.Dismiss(this);
}

void SelectPopup::OnPopupChosen(int value, uint32_t) { CallScript("choose", {selectId_, value}); }

void SelectPopup::OnPopupDismissed() { CallScript("dismiss", {selectId_}); }

void SelectPopup::CallScript(const char* method, Json arguments) {
  Json values = Json::array();
  for (const Json& argument : arguments) values.push_back({{"value", argument}});
  browser_->Send("Runtime.callFunctionOn",
                 {{"functionDeclaration", std::string("function(...a) { __cefSelect.") + method + "(...a); }"},
                  {"executionContextId", contextId_},
                  {"arguments", values},
                  {"userGesture", true}});
}

}  // namespace cef_runtime
