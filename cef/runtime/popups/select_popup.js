// Runs in the agent world of every frame. A press on a single-line select
// (or Space, F4, Alt+Up/Down on a focused one) opens the layer's list
// instead of the engine's; Enter, which would open the engine's list too,
// does nothing, as on Windows. The list follows the select's options while
// it is open and closes when the select goes or is disabled.
// `__cefSelect.choose` and `dismiss` are the layer's answers for the list
// that report's `id` names.
(() => {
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
})();
