#include "runtime/browser/page_ime.h"

#include <cmath>

#include "runtime/browser/browser_impl.h"

namespace cef_runtime {

namespace {

// Runs in the agent world of every frame. The composition starts where
// the caret was at compositionstart and is as long as its text; each
// character is measured where it stands: with a range in editable
// content, with the field's own font in an input or a text area (lines
// broken at line feeds only).
const char kScript[] = R"js((() => {
  const report = value => { try { __cefRuntimeReport(JSON.stringify({kind: 'ime', value})); } catch (e) {} };
  let field = null, start = 0, node = null, text = '';
  const isField = el => el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement;
  let canvas = null;
  const fieldRects = (el, from, to) => {
    canvas = canvas || new OffscreenCanvas(1, 1).getContext('2d');
    const style = getComputedStyle(el);
    const box = el.getBoundingClientRect();
    canvas.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const size = parseFloat(style.fontSize) || 13;
    const lineHeight = parseFloat(style.lineHeight) || size * 1.2;
    const left = box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft) - el.scrollLeft;
    const innerTop = box.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop);
    const innerHeight = box.height - parseFloat(style.borderTopWidth) - parseFloat(style.borderBottomWidth) -
        parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    const rects = [];
    for (let i = from; i < to; ++i) {
      const before = el.value.slice(0, i);
      const line = before.split('\n').length - 1;
      const column = before.slice(before.lastIndexOf('\n') + 1);
      const x = left + canvas.measureText(column).width;
      const width = canvas.measureText(el.value[i] || '').width;
      const y = el instanceof HTMLTextAreaElement ? innerTop + line * lineHeight - el.scrollTop
                                                  : innerTop + (innerHeight - lineHeight) / 2;
      rects.push({x, y, width, height: lineHeight});
    }
    return rects;
  };
  const contentRects = (from, to) => {
    const rects = [];
    if (!node || !node.isConnected || node.nodeType !== Node.TEXT_NODE) return rects;
    const range = document.createRange();
    for (let i = from; i < to && i < node.length; ++i) {
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const r = range.getBoundingClientRect();
      rects.push({x: r.left, y: r.top, width: r.width, height: r.height});
    }
    return rects;
  };
  const tell = () => {
    if (!field) return;
    const from = start, to = start + text.length;
    report({from, to, rects: isField(field) ? fieldRects(field, from, to) : contentRects(from, to)});
  };
  addEventListener('compositionstart', e => {
    field = e.composedPath()[0];
    text = '';
    if (isField(field)) {
      start = field.selectionStart || 0;
    } else {
      const selection = getSelection();
      node = selection.anchorNode;
      start = selection.anchorOffset;
    }
  }, true);
  addEventListener('compositionupdate', e => { text = e.data || ''; }, true);
  addEventListener('input', e => {
    if (!e.isComposing || !field) return;
    // A composition typed into an empty element gets a text node of its own.
    if (!isField(field) && (!node || node.nodeType !== Node.TEXT_NODE)) {
      const selection = getSelection();
      node = selection.anchorNode;
      start = Math.max(0, selection.anchorOffset - text.length);
    }
    tell();
  }, true);
  addEventListener('compositionend', e => {
    if (!field) return;
    const end = start + (e.data || '').length;
    report({from: end, to: end, rects: []});
    field = null;
    node = null;
  }, true);
})();)js";

Json RangeParams(const char* from, const char* to, const CefRange& range) {
  return {{from, static_cast<int>(range.from)}, {to, static_cast<int>(range.to)}};
}

}  // namespace

const char* PageIme::Script() { return kScript; }

void PageIme::SetComposition(const CefString& text, const CefRange& replacement, const CefRange& selection) {
  composition_ = text.ToString();
  const std::u16string units = text.ToString16();
  const CefRange caret = Valid(selection) ? selection : CefRange(static_cast<uint32_t>(units.size()),
                                                                 static_cast<uint32_t>(units.size()));
  Json params = {{"text", composition_}};
  params.update(RangeParams("selectionStart", "selectionEnd", caret));
  if (Valid(replacement)) params.update(RangeParams("replacementStart", "replacementEnd", replacement));
  browser_->Send("Input.imeSetComposition", std::move(params));
}

void PageIme::CommitText(const CefString& text, const CefRange& replacement) {
  // A replacement is made as a composition over that range, which the
  // inserted text then ends.
  if (Valid(replacement)) SetComposition(text, replacement, CefRange::InvalidRange());
  composition_.clear();
  browser_->Send("Input.insertText", {{"text", text.ToString()}});
}

void PageIme::FinishComposingText() {
  if (composition_.empty()) return;
  browser_->Send("Input.insertText", {{"text", composition_}});
  composition_.clear();
}

void PageIme::CancelComposition() {
  composition_.clear();
  browser_->Send("Input.imeSetComposition", {{"text", ""}, {"selectionStart", 0}, {"selectionEnd", 0}});
}

void PageIme::OnReport(const CefPoint& frameOffset, const Json& report) {
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render) return;
  CefRenderHandler::RectList bounds;
  for (const Json& rect : report.value("rects", Json::array())) {
    const double x = rect.value("x", 0.0) + frameOffset.x;
    const double y = rect.value("y", 0.0) + frameOffset.y;
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    bounds.emplace_back(left, top, static_cast<int>(std::ceil(x + rect.value("width", 0.0))) - left,
                        static_cast<int>(std::ceil(y + rect.value("height", 0.0))) - top);
  }
  const CefRange range(report.value("from", 0u), report.value("to", 0u));
  render->OnImeCompositionRangeChanged(browser_, range, bounds);
}

}  // namespace cef_runtime
