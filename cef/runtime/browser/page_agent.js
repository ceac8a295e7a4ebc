// Runs in the agent world of every frame: reports the main frame's title
// and icon URLs, the focused element, and the cursor under the mouse,
// through the binding that kAgentBinding names.
//
// Cursor: the element's computed cursor; "auto" becomes the I-beam over
// editable fields and over text, the arrow elsewhere (links have
// "pointer" from the user agent's style sheet). For url() cursors the
// keyword that follows them is taken.
(() => {
  // Once a world: were it run twice in one document (it is added to run at
  // once as well as on each new document), every report would come twice.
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
})();
