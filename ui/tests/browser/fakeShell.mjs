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
// same rows, in the store's form. The range summary (get_range_summary_local)
// is answered from what the suite answers: the sessions of
// get_time_entries_range_local, the rows of the days and one either side
// folded per session and application as the store folds them (and no strips:
// the records lay theirs from their totals), and the days of
// get_active_hours_local (none of each where the suite answers none). The
// app visits (get_app_visits_local) are folded from the same sessions and rows,
// and the active seconds per day (get_active_days_local) from the same sessions.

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
    const shiftDay = (key, days) => {
      const d = new Date(`${key}T00:00:00Z`);
      d.setUTCDate(d.getUTCDate() + days);
      return d.toISOString().slice(0, 10);
    };
    const listOf = async (cmd, a) => {
      const got = await (answers[cmd] ? answers[cmd](a) : fallback(cmd));
      return Array.isArray(got) ? got : [];
    };
    const rangeSummary = async (a) => {
      const entries = await listOf('get_time_entries_range_local', a);
      const wide = { ...a, startDate: shiftDay(a.startDate, -1), endDate: shiftDay(a.endDate, 1) };
      const { texts, rows } = answers.get_app_entries_range_local ? await usageRows(wide) : { texts: [], rows: [] };
      const folds = new Map();
      const apps = [];
      const nonNegative = (v) => (typeof v === 'number' && Number.isFinite(v) ? Math.max(0, v) : 0);
      for (const [session, app, icon, , , duration, productive, idle, brk] of rows) {
        let fold = folds.get(`${session}/${app}`);
        if (!fold) {
          fold = [session, app, -1, 0, 0];
          folds.set(`${session}/${app}`, fold);
          apps.push(fold);
        }
        const sum = nonNegative(productive) + nonNegative(idle) + nonNegative(brk);
        fold[3] += nonNegative(productive) / 60;
        fold[4] += (sum > 0 ? sum : nonNegative(duration)) / 60;
        if (fold[2] < 0 && icon >= 0 && texts[icon]) fold[2] = icon;
      }
      // No strips: the records of the summary lay theirs from their totals.
      return { entries, apps: { texts, rows: apps, strips: [] }, hours: await listOf('get_active_hours_local', a) };
    };
    // Each local day's active seconds as the store adds them up: the sessions holding any time (their own
    // totals, else their duration), none below zero, on their local day (else that of their start), in order.
    const activeDays = async (a) => {
      const seconds = (v) => (typeof v === 'number' && Number.isFinite(v) ? Math.max(0, v) : 0);
      const pad = (n) => String(n).padStart(2, '0');
      const dayOf = (e) => {
        if (e.date_local) return e.date_local;
        const d = new Date(e.start_time);
        return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
      };
      const byDay = new Map();
      for (const e of await listOf('get_time_entries_range_local', a)) {
        if (!(seconds(e.productive_time) + seconds(e.idle_time) + seconds(e.break_time) > 0 || seconds(e.duration) > 0)) continue;
        byDay.set(dayOf(e), (byDay.get(dayOf(e)) ?? 0) + seconds(e.productive_time));
      }
      return [...byDay].sort(([x], [y]) => (x < y ? -1 : 1)).map(([date, activeSeconds]) => ({ date, activeSeconds }));
    };
    // The order of the range's apps as the store folds it (get_app_visits_local): runs of one name in
    // one context per local day, outside break sessions.
    const appVisits = async (a) => {
      const entries = await listOf('get_time_entries_range_local', { ...a, startDate: a.sessionsFrom ?? a.startDate });
      const breaks = new Set(entries.filter((e) => e.entry_type === 'break').map((e) => e.id));
      const projectOf = new Map(entries.filter((e) => e.project_id).map((e) => [e.id, e.project_id]));
      const texts = [];
      const index = new Map();
      const at = (t) => {
        if (!index.has(t)) {
          index.set(t, texts.length);
          texts.push(t);
        }
        return index.get(t);
      };
      const full = answers.get_app_entries_range_local ? ((await answers.get_app_entries_range_local(a)) ?? []) : [];
      const rows = full.filter((r) => !breaks.has(r.time_entry_id) && Number.isFinite(Date.parse(r.start_time))).sort((x, y) => Date.parse(x.start_time) - Date.parse(y.start_time));
      const local = (ms) => {
        const d = new Date(ms);
        const pad = (n) => String(n).padStart(2, '0');
        return { date: `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`, minute: d.getHours() * 60 + d.getMinutes() + d.getSeconds() / 60 + d.getMilliseconds() / 60000 };
      };
      const handoffs = [];
      const pairs = new Map();
      let contextChanges = 0;
      let day = null;
      let visits = [];
      for (const r of rows) {
        const { date, minute } = local(Date.parse(r.start_time));
        if (date < a.startDate || date > a.endDate) continue;
        const context = at(r.project_id || projectOf.get(r.time_entry_id) || 'unassigned');
        const app = at(r.app_name);
        if (date !== day) [day, visits] = [date, []];
        const last = visits[visits.length - 1];
        if (last && last[0] === app && last[2] === context) continue;
        const v = [app, r.icon_key ? at(r.icon_key) : -1, context, Math.max(0, Math.round(minute))];
        if (last && last[2] !== context) contextChanges++;
        else if (last) {
          const key = `${last[0]}/${app}`;
          if (!pairs.has(key)) pairs.set(key, handoffs.push([last[0], app, 0, last[1], v[1]]) - 1);
          handoffs[pairs.get(key)][2]++;
        }
        visits.push(v);
      }
      return { texts, contextChanges, handoffs, latest: { date: day, visits } };
    };
    window.__vantory = {
      label,
      ...(cloud ? { cloud } : {}),
      invoke: async (cmd, args) => {
        calls.push(record(cmd, args));
        const fromRows = cmd === 'get_usage_rows_local' && answers.get_app_entries_range_local ? usageRows : undefined;
        const folded = { get_range_summary_local: rangeSummary, get_app_visits_local: appVisits, get_active_days_local: activeDays }[cmd];
        const answer = answers[cmd] ?? fromRows ?? folded;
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
