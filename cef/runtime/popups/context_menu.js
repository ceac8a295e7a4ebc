// Runs in the agent world of every frame: describes the element a
// contextmenu event is for, and reports it once the page's own listeners
// have had the event and did not cancel it. `__cefMenu.run` runs the
// editing command the menu chose.
(() => {
  const report = value => { try { __cefRuntimeReport(JSON.stringify({kind: 'menu', value})); } catch (e) {} };
  const textField = el => el instanceof HTMLTextAreaElement || (el instanceof HTMLInputElement &&
      /^(|text|search|url|tel|email|password|number)$/i.test(el.getAttribute('type') || ''));
  const can = command => { try { return document.queryCommandEnabled(command); } catch (e) { return false; } };
  addEventListener('contextmenu', e => {
    const path = e.composedPath().filter(n => n instanceof Element);
    const el = path[0] || document.documentElement;
    const link = path.find(n => (n instanceof HTMLAnchorElement || n instanceof HTMLAreaElement) && n.href);
    const media = path.find(n => n instanceof HTMLImageElement || n instanceof HTMLVideoElement ||
                                 n instanceof HTMLAudioElement || n instanceof HTMLCanvasElement);
    const field = path.find(n => textField(n) || n.isContentEditable);
    let selection = '';
    if (field && textField(field) && field.selectionStart !== null) {
      selection = field.value.substring(field.selectionStart, field.selectionEnd);
    } else {
      selection = String(getSelection());
    }
    const filled = field ? (textField(field) ? field.value.length > 0 : field.textContent.length > 0) : true;
    const info = {
      x: e.clientX, y: e.clientY, top: window === top, frameUrl: location.href, charset: document.characterSet,
      link: link ? link.href : '', unfilteredLink: link ? (link.getAttribute('href') || '') : '',
      media: media ? media.localName : '', src: media ? (media.currentSrc || media.src || '') : '',
      hasImage: media instanceof HTMLImageElement && media.complete && media.naturalWidth > 0,
      paused: !!(media && media.paused), muted: !!(media && media.muted), loop: !!(media && media.loop),
      controls: !!(media && media.controls), selection, editable: !!field,
      canUndo: !!field && can('undo'), canRedo: !!field && can('redo'), filled,
    };
    setTimeout(() => { if (!e.defaultPrevented) report(info); }, 0);
  }, true);
  globalThis.__cefMenu = { run(command) { document.execCommand(command); } };
})();
