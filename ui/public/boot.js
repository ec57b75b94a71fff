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
