// The first script of a page whose policy forbids inline script and eval.
let evalBlocked = false;
try { eval('1'); } catch (e) { evalBlocked = true; }
document.title = typeof native === 'function' ? 'csp ' + native('csp') + ' eval blocked ' + evalBlocked : 'missing';
