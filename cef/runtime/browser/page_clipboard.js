// Runs in the agent world of every frame, before any script of the page.
//
// What the engine puts on its clipboard is known only once the page's
// listeners have had the event, and the event's data can be read only while
// it is dispatched. So the first listener of all (capture, at the window)
// adds one of its own at the end of every node's listeners on the event's
// path: each reads what the engine would copy so far, and the one at the
// window, the last of the path, reports it. A page that stops the
// propagation still runs the listener on the node where it stopped; the
// report then follows the dispatch.
//
// `planting` is set while the layer puts the system's text on the engine's
// clipboard: that copy (and its beforecopy) is stopped before any listener
// of the page.
(() => {
  if (globalThis.__cefClipboard) return;
  const report = text => { try { __cefRuntimeReport(JSON.stringify({kind: 'clipboard', value: text})); } catch (e) {} };
  const focused = () => {
    let el = document.activeElement;
    while (el && el.shadowRoot && el.shadowRoot.activeElement) el = el.shadowRoot.activeElement;
    return el;
  };
  // What the engine copies when the page lets it: the selection as text;
  // a cut only where it can delete it, nothing from a password field.
  const selection = cut => {
    const el = focused();
    if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) {
      if (el.type === 'password') return null;
      if (el.selectionStart !== null) {
        return cut && (el.readOnly || el.disabled) ? null : el.value.substring(el.selectionStart, el.selectionEnd);
      }
    }
    const s = getSelection();
    const node = s.anchorNode;
    const at = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
    return cut && !(at && at.isContentEditable) ? null : String(s);
  };
  let planting = null, planted = false;
  const plant = e => {
    if (planting === null) return;
    e.stopImmediatePropagation();
    if (e.type !== 'copy') return;
    e.clipboardData.setData('text/plain', planting);
    e.preventDefault();
    planted = true;
  };
  addEventListener('beforecopy', plant, true);
  addEventListener('copy', plant, true);
  const watch = e => {
    if (!e.isTrusted || planting !== null) return;
    let text = null, prevented = false, reported = false;
    const look = () => {
      prevented = e.defaultPrevented;
      const data = e.clipboardData;
      text = !prevented ? selection(e.type === 'cut')
           : data && data.types.includes('text/plain') ? data.getData('text/plain') : null;
    };
    const listeners = e.composedPath().map(node => {
      const listener = event => {
        if (event !== e) return;
        look();
        if (node === window) done();
      };
      node.addEventListener(e.type, listener);
      return [node, listener];
    });
    const done = () => {
      if (reported) return;
      reported = true;
      for (const [node, listener] of listeners) node.removeEventListener(e.type, listener);
      // Cancelled after the last look: what the page set is not known.
      if (e.defaultPrevented !== prevented) text = null;
      if (text !== null && (text !== '' || prevented)) report(text);
    };
    look();
    setTimeout(done, 0);
  };
  addEventListener('copy', watch, true);
  addEventListener('cut', watch, true);
  globalThis.__cefClipboard = {
    plant(text) {
      planting = text;
      planted = false;
      try { document.execCommand('copy'); } finally { planting = null; }
      return planted;
    },
  };
})();
