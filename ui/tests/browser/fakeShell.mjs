// The fake shell bridge the chromium suites put in the page in place of the
// desktop shell's `window.__vantory`. A suite's bridge is an init script (it
// runs in the page, so it can use nothing from this module by import): it
// builds its answers and calls `window.__fakeShell(...)`, which this file's
// kit defines in an init script added before it:
//
//   function dashboardBridge() {
//     const answers = { get_projects_local: () => [] };
//     const { calls, emitted, deliver } = window.__fakeShell({ label: 'dashboard', answers });
//     window.__test = { calls, emitted, deliver };
//   }
//   await withFakeShell(page, dashboardBridge);
//
// `window.__fakeShell({ label, answers, cloud, record, fallback, echo })` sets
// `window.__vantory`: `invoke(cmd, args)` notes `record(cmd, args)` (by
// default `{ cmd, args }`) in `calls` and answers `answers[cmd](args ?? {})`,
// or `fallback(cmd)` (by default null) for a command with no answer; `listen`
// keeps handlers per event; `emit` and `emitTo` note `{ target, event,
// payload }` in `emitted` (target "*" for `emit`), and `emit` hands the event
// to this window's own listeners stamped with its label unless `echo` is
// false. `deliver(event, payload, source)` hands an event to the listeners as
// if another window sent it. `cloud` is the bridge's cloud address and key:
// by default the page's own origin and a made-up key, as a build carries
// them; `null` for a build without them (every window then shows the
// misconfigured-build screen). A borrowing window's ask for the session
// ("auth:session-request" to "main") is answered with `session`, the loan a
// signed-out tracker window lends by default; `null` leaves it unanswered.
// A suite that answers get_app_entries_range_local with full rows has the
// dashboard's compact read of them (get_usage_rows_local) answered from the
// same rows, in the store's form.

/** The init script that defines `window.__fakeShell` in the page. */
export function fakeShellKit() {
  const signedOut = { loading: false, status: 'none', session: null };
  window.__fakeShell = ({ label, answers = {}, cloud = { url: location.origin, publishableKey: 'pk-fake-shell' }, session = signedOut, record = (cmd, args) => ({ cmd, args }), fallback = () => null, echo = true }) => {
    const listeners = new Map();
    const calls = [];
    const emitted = [];
    const deliver = (event, payload, source) => {
      for (const h of [...(listeners.get(event) ?? [])]) h(payload, { event, source });
    };
    const usageRows = async (a) => {
      const texts = [];
      const index = new Map();
      const at = (t) => {
        const key = String(t);
        if (!index.has(key)) {
          index.set(key, texts.length);
          texts.push(key);
        }
        return index.get(key);
      };
      const full = (await answers.get_app_entries_range_local(a)) ?? [];
      const rows = full.map((r) => [at(r.time_entry_id), at(r.app_name), r.icon_key == null ? -1 : at(r.icon_key), r.start_time, r.end_time ?? null, r.duration ?? 0, r.productive_time ?? 0, r.idle_time ?? 0, r.break_time ?? 0]);
      return { texts, rows };
    };
    window.__vantory = {
      label,
      ...(cloud ? { cloud } : {}),
      invoke: async (cmd, args) => {
        calls.push(record(cmd, args));
        const answer = answers[cmd] ?? (cmd === 'get_usage_rows_local' && answers.get_app_entries_range_local ? usageRows : undefined);
        return answer ? answer(args ?? {}) : fallback(cmd);
      },
      listen: async (event, handler) => {
        if (!listeners.has(event)) listeners.set(event, new Set());
        listeners.get(event).add(handler);
        return () => listeners.get(event)?.delete(handler);
      },
      emit: async (event, payload) => {
        emitted.push({ target: '*', event, payload });
        if (echo) deliver(event, payload, label);
      },
      emitTo: async (target, event, payload) => {
        emitted.push({ target, event, payload });
        if (target === 'main' && event === 'auth:session-request' && session) setTimeout(() => deliver('auth:session', session, 'main'));
      },
    };
    return { calls, emitted, deliver };
  };
}

/** Puts the kit and then the suite's `bridge` (called with `arg`) in every page `page` loads. */
export async function withFakeShell(page, bridge, arg) {
  await page.addInitScript(fakeShellKit);
  await page.addInitScript(bridge, arg);
}
