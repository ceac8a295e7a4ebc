// A page that uses the script bridge as a shop page does, and does what the
// parent's answers ask. Its name comes from the query (?name=...).
const name = new URLSearchParams(location.search).get('name') || 'page';
// The first script: both functions are there and return 1 without
// arguments.
MallClient('first', name, typeof MallClient, typeof external.fnEnterGame, String(MallClient()),
           String(external.fnEnterGame()), typeof window.carried);
const commands = {
  args() {
    MallClient('a');
    external.fnEnterGame('a', 'b');
    MallClient(1, true, null, {}, 'x');
  },
  'register-two'() {
    // Two arguments only: not a registration.
    MallClient('regtocpp', () => external.fnEnterGame('got', 'second function'));
  },
  frame(url) {
    const frame = document.createElement('iframe');
    frame.src = url;
    // The answer may come while the page is still in its head.
    document.documentElement.appendChild(frame);
  },
  null() {
    window.MallClient = null;
    external.fnEnterGame('nulled', String(window.MallClient));
  },
  long() {
    MallClient('y'.repeat(50000));
  },
  carry() {
    window.carried = 1;
  },
  again() {
    // Registers the function that is running, while it runs.
    MallClient('regtocpp', onParent, 'again');
  },
};
function onParent(text) {
  const colon = text.indexOf(':');
  const command = colon < 0 ? text : text.slice(0, colon);
  if (commands[command]) commands[command](text.slice(colon + 1));
  external.fnEnterGame('got', name, text);
}
MallClient('regtocpp', onParent, name);
