// Before the timeline page's first paint: the parent window's theme when it is
// ours and says light or dark, else the saved preference, else the system's.
// A file rather than inline, for the shell's content security policy.
(function () {
  var root = document.documentElement;
  var theme = null;
  try {
    var parentTheme = window.parent !== window ? window.parent.document.documentElement.getAttribute('data-theme') : null;
    if (parentTheme === 'light' || parentTheme === 'dark') theme = parentTheme;
  } catch (e) {}
  if (!theme) {
    var pref = 'light';
    try {
      pref = localStorage.getItem('vantory-theme') || 'light';
    } catch (e) {}
    var prefersDark = false;
    try {
      prefersDark = matchMedia('(prefers-color-scheme: dark)').matches;
    } catch (e) {}
    theme = pref === 'dark' || (pref !== 'light' && prefersDark) ? 'dark' : 'light';
  }
  root.setAttribute('data-theme', theme);
})();
