// Runs in the agent world of every frame and reports where the IME's
// composition stands. The composition starts where the caret was at
// compositionstart and is as long as its text; each character is measured
// where it stands: with a range in editable content, with the field's own
// font in an input or a text area (lines broken at line feeds only).
(() => {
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
})();
