#include "runtime/browser/page_agent.h"

#include <map>

namespace cef_runtime {

const char kAgentWorld[] = "cef_runtime_agent";
const char kAgentBinding[] = "__cefRuntimeReport";

// Cursor: the element's computed cursor; "auto" becomes the I-beam over
// editable fields and over text, the arrow elsewhere (links have
// "pointer" from the user agent's style sheet). For url() cursors the
// keyword that follows them is taken.
const char* AgentScript() {
  // Once a world: were it run twice in one document (it is added to run at
  // once as well as on each new document), every report would come twice.
  return R"js((() => {
  if (window.__cefRuntimeAgentRuns) return;
  window.__cefRuntimeAgentRuns = true;
  const report = (kind, value) => { try { __cefRuntimeReport(JSON.stringify({kind, value})); } catch (e) {} };
  if (window === top) {
    let title = null, icons = null;
    const scan = () => {
      if (document.title !== title) { title = document.title; report('title', title); }
      const found = [...document.querySelectorAll('link[rel~="icon" i]')].map(l => l.href).filter(h => h);
      const joined = JSON.stringify(found);
      if (joined !== icons) { icons = joined; report('icons', found); }
    };
    new MutationObserver(scan).observe(document, {subtree: true, childList: true, characterData: true,
                                                  attributes: true, attributeFilter: ['href', 'rel']});
    document.addEventListener('DOMContentLoaded', scan);
  }
  const editable = el => el.isContentEditable ||
      (el.tagName === 'TEXTAREA') ||
      (el.tagName === 'INPUT' && !/^(button|submit|reset|checkbox|radio|range|color|file|image|hidden)$/i.test(el.type));
  const overText = (x, y) => {
    const range = document.caretRangeFromPoint && document.caretRangeFromPoint(x, y);
    if (!range || range.startContainer.nodeType !== Node.TEXT_NODE) return false;
    const r = document.createRange();
    r.selectNodeContents(range.startContainer);
    return [...r.getClientRects()].some(b => x >= b.left && x <= b.right && y >= b.top && y <= b.bottom);
  };
  const cursorAt = (el, x, y) => {
    if (!(el instanceof Element)) return 'default';
    const parts = getComputedStyle(el).cursor.split(',');
    const keyword = parts[parts.length - 1].trim();
    if (keyword !== 'auto') return keyword;
    return editable(el) || overText(x, y) ? 'text' : 'default';
  };
  // The focused element, as CefDOMNode describes it; null when the focus
  // goes to no element in particular.
  const formControl = el => /^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(el.tagName);
  const snapshot = el => !(el instanceof Element) || el === document.body || el === document.documentElement ? null : {
    tag: el.tagName, type: formControl(el) ? String(el.type || '') : '',
    value: formControl(el) ? String(el.value) : '', editable: editable(el), form: formControl(el),
    attrs: [...el.attributes].map(a => [a.name, a.value]), markup: el.outerHTML, text: el.innerText || ''};
  addEventListener('focusin', e => report('focus', snapshot(e.target)), true);
  addEventListener('focusout', e => { if (!e.relatedTarget) report('focus', null); }, true);
  let last = '';
  addEventListener('mousemove', e => {
    const cursor = cursorAt(e.target, e.clientX, e.clientY);
    if (cursor !== last) { last = cursor; report('cursor', cursor); }
  }, true);
})();)js";
}

cef_cursor_type_t CursorTypeOf(const std::string& cssCursor) {
  static const std::map<std::string, cef_cursor_type_t> kTypes = {
      {"default", CT_POINTER},
      {"crosshair", CT_CROSS},
      {"pointer", CT_HAND},
      {"text", CT_IBEAM},
      {"wait", CT_WAIT},
      {"help", CT_HELP},
      {"e-resize", CT_EASTRESIZE},
      {"n-resize", CT_NORTHRESIZE},
      {"ne-resize", CT_NORTHEASTRESIZE},
      {"nw-resize", CT_NORTHWESTRESIZE},
      {"s-resize", CT_SOUTHRESIZE},
      {"se-resize", CT_SOUTHEASTRESIZE},
      {"sw-resize", CT_SOUTHWESTRESIZE},
      {"w-resize", CT_WESTRESIZE},
      {"ns-resize", CT_NORTHSOUTHRESIZE},
      {"ew-resize", CT_EASTWESTRESIZE},
      {"nesw-resize", CT_NORTHEASTSOUTHWESTRESIZE},
      {"nwse-resize", CT_NORTHWESTSOUTHEASTRESIZE},
      {"col-resize", CT_COLUMNRESIZE},
      {"row-resize", CT_ROWRESIZE},
      {"all-scroll", CT_MOVE},
      {"move", CT_MOVE},
      {"vertical-text", CT_VERTICALTEXT},
      {"cell", CT_CELL},
      {"context-menu", CT_CONTEXTMENU},
      {"alias", CT_ALIAS},
      {"progress", CT_PROGRESS},
      {"no-drop", CT_NODROP},
      {"copy", CT_COPY},
      {"none", CT_NONE},
      {"not-allowed", CT_NOTALLOWED},
      {"zoom-in", CT_ZOOMIN},
      {"zoom-out", CT_ZOOMOUT},
      {"grab", CT_GRAB},
      {"grabbing", CT_GRABBING},
  };
  auto it = kTypes.find(cssCursor);
  return it == kTypes.end() ? CT_POINTER : it->second;
}

HCURSOR SystemCursorOf(cef_cursor_type_t type) {
  const wchar_t* id = IDC_ARROW;
  switch (type) {
    case CT_HAND: id = IDC_HAND; break;
    case CT_IBEAM: id = IDC_IBEAM; break;
    case CT_CROSS: id = IDC_CROSS; break;
    case CT_WAIT: id = IDC_WAIT; break;
    case CT_PROGRESS: id = IDC_APPSTARTING; break;
    case CT_HELP: id = IDC_HELP; break;
    case CT_NOTALLOWED:
    case CT_NODROP: id = IDC_NO; break;
    case CT_MOVE: id = IDC_SIZEALL; break;
    case CT_EASTRESIZE:
    case CT_WESTRESIZE:
    case CT_EASTWESTRESIZE:
    case CT_COLUMNRESIZE: id = IDC_SIZEWE; break;
    case CT_NORTHRESIZE:
    case CT_SOUTHRESIZE:
    case CT_NORTHSOUTHRESIZE:
    case CT_ROWRESIZE: id = IDC_SIZENS; break;
    case CT_NORTHEASTRESIZE:
    case CT_SOUTHWESTRESIZE:
    case CT_NORTHEASTSOUTHWESTRESIZE: id = IDC_SIZENESW; break;
    case CT_NORTHWESTRESIZE:
    case CT_SOUTHEASTRESIZE:
    case CT_NORTHWESTSOUTHEASTRESIZE: id = IDC_SIZENWSE; break;
    default: break;
  }
  return LoadCursorW(nullptr, id);
}

}  // namespace cef_runtime
