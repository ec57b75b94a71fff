// Before the first paint: the window's role and colour scheme, so that the
// first frame already has the right canvas. A classic script in the head, run
// before the body is parsed; it is a file rather than inline so that the
// shell's content security policy (script-src 'self') allows it.
(function () {
  var root = document.documentElement;
  var view = 'main';
  try {
    view = new URLSearchParams(location.search).get('view') || 'main';
  } catch (e) {}
  root.setAttribute('data-window-view', view);
  if (view === 'mini') root.classList.add('is-mini');
  var pref = 'light';
  try {
    var stored = localStorage.getItem('vantory-theme');
    if (stored === 'auto' || stored === 'light' || stored === 'dark') pref = stored;
  } catch (e) {}
  var dark =
    pref === 'dark' ||
    (pref === 'auto' && (typeof matchMedia !== 'function' || matchMedia('(prefers-color-scheme: dark)').matches));
  root.setAttribute('data-theme', dark ? 'dark' : 'light');
  root.dataset.themePreference = pref;
})();

// React's scheduler queues its work through a MessageChannel unless the page
// has setImmediate. In WebKitGTK every MessagePort message goes from the web
// process to the network process and back, so each render task woke two
// processes; a message a window posts to itself stays in its web process.
// The scheduler reads setImmediate once, when it loads: this runs first.
(function () {
  if (typeof window.setImmediate === 'function' || typeof window.postMessage !== 'function') return;
  var TOKEN = 'vantory:immediate';
  var queued = new Map();
  var order = [];
  var nextId = 1;
  window.addEventListener(
    'message',
    function (e) {
      if (e.source !== window || e.data !== TOKEN) return;
      // Ours alone: no other listener sees it.
      e.stopImmediatePropagation();
      var id = order.shift();
      var fn = queued.get(id);
      if (!fn) return;
      queued.delete(id);
      fn();
    },
    true
  );
  window.setImmediate = function (fn) {
    var args = Array.prototype.slice.call(arguments, 1);
    var id = nextId++;
    queued.set(id, function () {
      fn.apply(window, args);
    });
    order.push(id);
    window.postMessage(TOKEN, '*');
    return id;
  };
  window.clearImmediate = function (id) {
    queued.delete(id);
  };
})();
