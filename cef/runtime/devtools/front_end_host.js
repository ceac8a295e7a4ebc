// A new-document script of the developer tools' front end (its main world).
// The front end's host object is made by its own scripts; whenever it is
// set, its way to the backend becomes the binding (kRelayBinding), and the
// page's title names the inspected page, as the developer tools' windows do.
(() => {
  const send = __cefDevToolsSend;
  const patch = host => {
    if (host && typeof host === 'object') {
      host.sendMessageToBackend = message => send(message);
      host.inspectedURLChanged = url => { document.title = 'DevTools - ' + String(url).replace(/^https?:\/\//, ''); };
    }
    return host;
  };
  let host = patch(window.InspectorFrontendHost);
  Object.defineProperty(window, 'InspectorFrontendHost', {
    configurable: true, enumerable: true,
    get() { return host; },
    set(value) { host = patch(value); },
  });
})();
