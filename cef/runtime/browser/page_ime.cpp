/*
 * Turns the composition calls into two engine commands, one that sets the composition and one that
 * inserts text. The text last set is kept, so that finishing can insert it without being given it
 * again. In the other direction, the rectangles a script measured in its frame are moved by the
 * frame's offset and handed to the render handler.
 */
#include "runtime/browser/page_ime.h"

#include <cmath>

#include "include/wrapper/cef_helpers.h"
#include "runtime/browser/browser_impl.h"
#include "runtime/browser/page_ime_js.h"

namespace cef_runtime {

namespace {

Json RangeParams(const char* from, const char* to, const CefRange& range) {
  // Callers pass ranges that are valid or made here: an invalid bound, UINT32_MAX, would not
  // survive the cast to int.
  return {{from, static_cast<int>(range.from)}, {to, static_cast<int>(range.to)}};
}

}  // namespace

const char* PageIme::Script() { return scripts::kPageIme; }

void PageIme::SetComposition(const CefString& text, const CefRange& replacement, const CefRange& selection) {
  CEF_REQUIRE_UI_THREAD();
  composition_ = text.ToString();
  const std::u16string units = text.ToString16();
  // Without a selection the caret goes to the end, counted in UTF-16 units: one emoji outside the
  // BMP is four UTF-8 bytes but gives 2, 2.
  const CefRange caret = Valid(selection) ? selection : CefRange(static_cast<uint32_t>(units.size()),
                                                                 static_cast<uint32_t>(units.size()));
  Json params = {{"text", composition_}};
  params.update(RangeParams("selectionStart", "selectionEnd", caret));
  if (Valid(replacement)) params.update(RangeParams("replacementStart", "replacementEnd", replacement));
  browser_->Send("Input.imeSetComposition", std::move(params));
}

void PageIme::CommitText(const CefString& text, const CefRange& replacement) {
  CEF_REQUIRE_UI_THREAD();
  // A replacement is made as a composition over that range, which the
  // inserted text then ends.
  if (Valid(replacement)) SetComposition(text, replacement, CefRange::InvalidRange());
  // Cleared after SetComposition, which has just stored the text; otherwise a later
  // FinishComposingText would insert it twice.
  composition_.clear();
  browser_->Send("Input.insertText", {{"text", text.ToString()}});
}

void PageIme::FinishComposingText() {
  CEF_REQUIRE_UI_THREAD();
  // Nothing is left to finish after a commit or a cancel.
  if (composition_.empty()) return;
  browser_->Send("Input.insertText", {{"text", composition_}});
  composition_.clear();
}

void PageIme::CancelComposition() {
  CEF_REQUIRE_UI_THREAD();
  composition_.clear();
  browser_->Send("Input.imeSetComposition", {{"text", ""}, {"selectionStart", 0}, {"selectionEnd", 0}});
}

void PageIme::OnReport(const CefPoint& frameOffset, const Json& report) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefRenderHandler> render = browser_->RenderHandler();
  if (!render) return;
  CefRenderHandler::RectList bounds;
  for (const Json& rect : report.value("rects", Json::array())) {
    const double x = rect.value("x", 0.0) + frameOffset.x;
    const double y = rect.value("y", 0.0) + frameOffset.y;
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    // The right and bottom edges are rounded up, not the sizes: x 10.6 and width 8.6 end at 19.2,
    // so left 10 and width 10 cover it, where a width of 9 would cut it.
    bounds.emplace_back(left, top, static_cast<int>(std::ceil(x + rect.value("width", 0.0))) - left,
                        static_cast<int>(std::ceil(y + rect.value("height", 0.0))) - top);
  }
  const CefRange range(report.value("from", 0u), report.value("to", 0u));
  render->OnImeCompositionRangeChanged(browser_, range, bounds);
}

}  // namespace cef_runtime
