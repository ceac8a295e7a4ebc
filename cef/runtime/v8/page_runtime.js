// The runtime of a frame's main world, added before the page's first
// script. Its text is an arrow function, which the layer calls with the
// recipe to replay, the recipe's version and the name of the binding it
// reports through; what it returns is kept under a name of the layer's.
//
// It is written against a hostile page: every built-in it uses is taken
// before the page's first script runs, its own records are serialised by
// hand (a page's toJSON cannot change them), answers are read through own
// properties only, and every function the page can reach is a proxy, whose
// source the page cannot read. Values cross as JSON text:
//   {"t":"u"|"n"}  {"t":"b"|"i"|"ui"|"s","v":…}  {"t":"d","v":n}|{"t":"d","s":"NaN"|…}
//   {"t":"D","v":ms}  {"t":"o"|"a"|"f","h":handle[,"n":name]}
// Handles above 0 are page values that native code holds (counted, and
// dropped when native code releases as many as were sent), 0 is the
// window, below 0 are values native code made.
((recipe, version, bindingName) => {
  'use strict';
  const g = globalThis;
  const report = g[bindingName];
  try { delete g[bindingName]; } catch (e) {}
  if (typeof report !== 'function') return undefined;
  const stringify = JSON.stringify;
  const { defineProperty, getOwnPropertyDescriptor, keys: keysOf, hasOwn, freeze } = Object;
  const { apply, construct, deleteProperty, has, set: setProperty } = Reflect;
  const { isArray } = Array;
  const ArrayC = Array, ObjectC = Object, ErrorC = Error, StringC = String, ProxyC = Proxy, MapC = Map, DateC = Date;
  const mapGet = MapC.prototype.get, mapSet = MapC.prototype.set, mapDelete = MapC.prototype.delete;
  const getTime = DateC.prototype.getTime, exec = RegExp.prototype.exec;
  const toWellFormed = StringC.prototype.toWellFormed || function () { return this; };
  const framePattern = /([^\s(]+):(\d+):(\d+)\)?$/m;

  const values = new MapC();
  const handles = new MapC();
  let nextHandle = 1;
  const entryOf = (h) => apply(mapGet, values, [h]);
  const keep = (h, v, n) => { apply(mapSet, values, [h, {v, n}]); apply(mapSet, handles, [v, h]); return v; };
  const drop = (h) => { const e = entryOf(h); if (!e) return; apply(mapDelete, handles, [e.v]); apply(mapDelete, values, [h]); };
  function hold(v) {
    let h = apply(mapGet, handles, [v]);
    if (h === undefined) { h = nextHandle++; keep(h, v, 0); }
    if (h !== 0) entryOf(h).n++;
    return h;
  }
  function release(pairs) {
    for (let i = 0; i < pairs.length; i++) {
      const h = pairs[i][0], e = entryOf(h);
      if (h !== 0 && e && (e.n -= pairs[i][1]) <= 0) drop(h);
    }
  }

  function text(v) {
    if (typeof v === 'string') return stringify(v);
    if (typeof v === 'number') return v === v && v !== Infinity && v !== -Infinity ? stringify(v) : 'null';
    if (typeof v === 'boolean') return v ? 'true' : 'false';
    if (v === null || typeof v !== 'object') return 'null';
    let s;
    if (isArray(v)) {
      s = '[';
      for (let i = 0; i < v.length; i++) s += (i ? ',' : '') + text(v[i]);
      return s + ']';
    }
    const ks = keysOf(v);
    s = '{';
    for (let i = 0; i < ks.length; i++) s += (i ? ',' : '') + stringify(ks[i]) + ':' + text(v[ks[i]]);
    return s + '}';
  }
  function nameOf(f) {
    try { const d = getOwnPropertyDescriptor(f, 'name'); return d && typeof d.value === 'string' ? d.value : ''; }
    catch (e) { return ''; }
  }
  function timeOf(v) { try { return apply(getTime, v, []); } catch (e) { return undefined; } }
  function arrayLike(v) { try { return isArray(v); } catch (e) { return false; } }
  function numberText(v) {
    if ((v | 0) === v && (v !== 0 || 1 / v > 0)) return '{"t":"i","v":' + v + '}';
    if (v >= 2147483648 && v <= 4294967295 && v === (v >>> 0)) return '{"t":"ui","v":' + v + '}';
    if (v === v && v !== Infinity && v !== -Infinity && v !== 0) return '{"t":"d","v":' + stringify(v) + '}';
    return '{"t":"d","s":"' + (v !== v ? 'NaN' : v === 0 ? '-0' : v > 0 ? 'Infinity' : '-Infinity') + '"}';
  }
  function enc(v) {
    switch (typeof v) {
      case 'undefined': return '{"t":"u"}';
      case 'boolean': return v ? '{"t":"b","v":true}' : '{"t":"b","v":false}';
      case 'string': return '{"t":"s","v":' + stringify(apply(toWellFormed, v, [])) + '}';
      case 'number': return numberText(v);
      case 'function': return '{"t":"f","h":' + hold(v) + ',"n":' + stringify(nameOf(v)) + '}';
      case 'object': break;
      default: return '{"t":"u"}';
    }
    if (v === null) return '{"t":"n"}';
    const ms = timeOf(v);
    if (ms !== undefined) return '{"t":"D","v":' + text(ms) + '}';
    return '{"t":"' + (arrayLike(v) ? 'a' : 'o') + '","h":' + hold(v) + '}';
  }
  function encList(list) {
    let s = '[';
    for (let i = 0; i < list.length; i++) s += (i ? ',' : '') + enc(list[i]);
    return s + ']';
  }
  function dec(e) {
    switch (e.t) {
      case 'u': return undefined;
      case 'n': return null;
      case 'b': case 'i': case 'ui': case 's': return e.v;
      case 'd': return hasOwn(e, 's') ? (e.s === '-0' ? -0 : +e.s) : e.v;
      case 'D': return new DateC(e.v);
      default: { const entry = entryOf(e.h); return entry ? entry.v : undefined; }
    }
  }
  function decList(list) {
    const out = new ArrayC(list.length);
    for (let i = 0; i < list.length; i++) out[i] = dec(list[i]);
    return out;
  }
  function errorText(e) {
    let m = 'Uncaught exception', where = null;
    try { m = 'Uncaught ' + StringC(e); } catch (x) {}
    try { if (e instanceof ErrorC) where = apply(exec, framePattern, [StringC(e.stack)]); } catch (x) {}
    return '{"m":' + stringify(m) + (where ? ',"r":' + stringify(where[1]) + ',"l":' + where[2] + ',"c":' + where[3] : '') +
           ',"v":' + enc(e) + '}';
  }

  const send = (message) => { try { report(message); } catch (e) {} };
  let sequence = 0, waiting = 0, box;
  function wait(s) {
    const outer = waiting;
    waiting = s;
    box = undefined;
    debugger;
    waiting = outer;
    const r = box;
    box = undefined;
    return r;
  }
  // The answer is written before the pause ends, but the engine may end
  // the pause first: the runtime then pauses again, and the answer lands
  // in that pause.
  function answer(s) {
    for (let tries = 0; tries < 20; tries++) {
      const r = wait(s);
      if (r !== undefined) return r;
      send('{"k":"again","s":' + s + '}');
    }
    return undefined;
  }
  function callNative(record) {
    const s = ++sequence;
    send('{"k":"call","s":' + s + ',' + record + '}');
    for (;;) {
      const r = answer(s);
      if (r === undefined) { send('{"k":"unanswered","s":' + s + '}'); return undefined; }
      // What native code let go is dropped once the answer is read: its
      // value may be the answer.
      const later = hasOwn(r, 'p') ? run(r.p) : [];
      if (hasOwn(r, 'op')) {
        const result = perform(r.op);
        release(later);
        send('{"k":"result","s":' + s + ',"v":' + result + '}');
        continue;
      }
      const value = hasOwn(r, 'x') ? new ErrorC(r.x) : hasOwn(r, 'xv') ? dec(r.xv) : hasOwn(r, 'r') ? dec(r.r) : undefined;
      release(later);
      if (hasOwn(r, 'x') || hasOwn(r, 'xv')) throw value;
      return value;
    }
  }
  function nativeFunction(name, body) {
    const target = function () {};
    defineProperty(target, 'name', {value: name});
    return new ProxyC(target, {
      __proto__: null,
      apply: (t, self, args) => body(self, args),
      // As a constructor: `this` is a new object, returned unless the
      // native side answers with an object of its own.
      construct: (t, args, newTarget) => {
        const self = construct(ObjectC, [], newTarget);
        const r = body(self, args);
        return r !== null && (typeof r === 'object' || typeof r === 'function') ? r : self;
      },
    });
  }
  function makeFunction(h, name) {
    return nativeFunction(name, (self, args) => callNative('"f":' + h + ',"t":' + enc(self) + ',"a":' + encList(args)));
  }
  function defineAccessor(o, h, key, attribute) {
    const k = stringify(key);
    defineProperty(o, key, {
      get: nativeFunction('get', (self) => callNative('"g":' + h + ',"n":' + k + ',"t":' + enc(self))),
      set: nativeFunction('set', (self, args) => callNative('"st":' + h + ',"n":' + k + ',"t":' + enc(self) + ',"a":' + encList(args))),
      enumerable: !(attribute & 2), configurable: !(attribute & 4)});
  }

  const applied = [];
  function define(o, key, value, attribute, undoable) {
    if (undoable) applied[applied.length] = {o, key, value, before: getOwnPropertyDescriptor(o, key)};
    defineProperty(o, key, {value, writable: !(attribute & 1), enumerable: !(attribute & 2), configurable: !(attribute & 4)});
  }
  function undo(from) {
    for (let i = applied.length - 1; i >= from; i--) {
      const a = applied[i];
      const now = getOwnPropertyDescriptor(a.o, a.key);
      if (!now || now.value !== a.value) continue;
      if (a.before) defineProperty(a.o, a.key, a.before); else deleteProperty(a.o, a.key);
    }
    applied.length = from;
  }
  const key = (op) => hasOwn(op, 'k') ? op.k : op.i;
  function perform(op) {
    try {
      const o = hasOwn(op, 'o') ? dec(op.o) : undefined;
      switch (op.c) {
        case 'get': return '{"v":' + enc(o[key(op)]) + '}';
        case 'def': define(o, op.k, dec(op.v), op.a, false); return '{"v":true}';
        case 'acc': defineAccessor(o, op.o.h, op.k, op.a); return '{"v":true}';
        case 'put': return '{"v":' + text(setProperty(o, op.i, dec(op.v))) + '}';
        case 'has': return '{"v":' + text(has(o, key(op))) + '}';
        case 'del': return '{"v":' + text(deleteProperty(o, key(op))) + '}';
        case 'keys': return '{"k":' + text(keysOf(o)) + '}';
        case 'len': return '{"v":' + enc(o.length) + '}';
        case 'call': return '{"v":' + enc(apply(o, hasOwn(op, 't') ? dec(op.t) : g, decList(op.a))) + '}';
        case 'undo': undo(op.from); release(op.r); return '{"v":true}';
        case 'nop': return '{"v":true}';
      }
      return '{"x":{"m":"unknown operation"}}';
    } catch (e) { return '{"x":' + errorText(e) + '}'; }
  }
  // Runs what native code queued; returns the releases, which the caller
  // does once it is done with the message.
  function run(ops) {
    let releases = [];
    for (let i = 0; i < ops.length; i++) {
      const op = ops[i];
      switch (op.c) {
        case 'fn': keep(op.h, makeFunction(op.h, op.n), 1); break;
        case 'obj': keep(op.h, {}, 1); break;
        case 'arr': keep(op.h, new ArrayC(op.n), 1); break;
        case 'rel': releases = op.r; break;
        default: perform(op);
      }
    }
    return releases;
  }

  keep(0, g, 0);
  for (let i = 0; i < recipe.length; i++) {
    const op = recipe[i];
    try {
      if (op.c === 'def') define(dec(op.o), op.k, dec(op.v), op.a, true); else release(run([op]));
    } catch (e) {}
    // One entry for each operation, so that undo counts as the recipe does.
    if (applied.length === i) applied[i] = {o: {}, key: '', value: undefined};
  }
  send('{"k":"hello","v":' + version + ',"u":' + stringify(StringC(g.location.href)) + '}');
  return freeze({
    __proto__: null,
    put(r) { if (r === null || typeof r !== 'object' || r.s !== waiting) return false; box = r; return true; },
    op(x) { const later = run(x.p); const result = perform(x.o); release(later); return result; },
    hold(v) { return enc(v); },
  });
})
