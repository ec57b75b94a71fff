// The tracking debugger: what the tracking controller believes now, the
// foreground application and rules, today's entries and the table browser.
// The input metrics are only listened to here, never stopped: the stop is
// global and would end the running tracker's input counting.
import { useEffect, useState } from 'react';
import type { AppRule, TimeEntry } from '../../data/records';
import { localData } from '../../data/localData';
import { useTimeTracking } from '../../tracker/trackingContext';
import { Pills } from './Pills';
import { legacyDuration } from '../../legacy/legacyFigures';
import { ActivityStream } from './ActivityStream';
import { TableBrowser } from './TableBrowser';

const AWAY_AFTER_IDLE_S = 60;
const SWITCH_COOLDOWN_S = 10;
const MIN_SEGMENT_S = 5;

function usePoll<T>(read: () => Promise<T>, everyMs: number, tag: string): T | null {
  const [value, setValue] = useState<T | null>(null);
  useEffect(() => {
    let live = true;
    const run = () =>
      read()
        .then((v) => live && setValue(v))
        .catch((err: unknown) => console.error(tag, err));
    void run();
    const timer = setInterval(() => void run(), everyMs);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [read, everyMs, tag]);
  return value;
}

const readForeground = () => localData.getActiveAppWindow();
const readRules = () => localData.getAppRules();
const readToday = () => localData.getTodayTimeEntries();

export function TrackingDebuggerTab() {
  const t = useTimeTracking();
  const [open, setOpen] = useState(true);
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  const app = usePoll(readForeground, 2000, '[TRACKING_DEBUGGER] foreground app:') as Record<string, unknown> | null;
  const rules = usePoll<AppRule[]>(readRules, 10_000, '[TRACKING_DEBUGGER] rules:');
  const entries = usePoll<TimeEntry[]>(readToday, 5000, '[TRACKING_DEBUGGER] entries:');

  const threshold = Math.round(t.idleThresholdSeconds);
  const idleLeft = t.isTracking ? `${Math.max(0, threshold - Math.floor((now - t.idleAnchorTime) / 1000))}s` : '--';
  const cooldown = t.lastContextSwitchAt ? Math.max(0, SWITCH_COOLDOWN_S - Math.floor((now - t.lastContextSwitchAt) / 1000)) : 0;
  const pills: [string, string][] = [
    ['Tracking', t.isTracking ? 'Active' : 'Inactive'],
    ['Activity state', t.isTracking ? t.activityStatus : 'inactive'],
    ['Idle countdown', idleLeft],
    ['Last activity age', `${Math.max(0, Math.floor((now - t.lastActivityTime) / 1000))}s ago`],
    ['Rule', `Active < ${threshold}s | Idle >= ${threshold}s | Away >= ${threshold + AWAY_AFTER_IDLE_S}s`],
    ['Context switches', String(t.contextSwitchesEffective)],
    ['Cooldown remaining', `${cooldown}s`],
  ];
  const enabled = (rules ?? []).filter((r) => Boolean(r.trigger_enabled)).length;

  return (
    <section className="dev-card" aria-labelledby="dev-matrix">
      <p className="dev-eyebrow">Diagnostics</p>
      <h2 id="dev-matrix">
        Matrix Debugger{' '}
        <button type="button" aria-label={open ? 'Fold' : 'Unfold'} onClick={() => setOpen((o) => !o)}>
          {open ? '-' : '+'}
        </button>
      </h2>
      {open && (
        <>
              <Pills items={pills} />
          <section className="dev-card">
            <h3>Auto-start diagnostics</h3>
            <span className="dev-tag">
              Rules {enabled}/{(rules ?? []).length}
            </span>
            <dl className="dev-facts">
              <dt>App</dt>
              <dd>{String(app?.app_name ?? app?.appName ?? '—')}</dd>
              <dt>Path</dt>
              <dd>{String(app?.exe_path ?? app?.exePath ?? '—')}</dd>
              <dt>Title</dt>
              <dd>{String(app?.window_title ?? app?.title ?? '—')}</dd>
            </dl>
          </section>
          <section className="dev-card">
            <h3>Today&apos;s entries</h3>
            <ul>
              {(entries ?? []).slice(0, 6).map((e) => (
                <li key={e.id}>
                  {e.entry_type} {e.start_time} – {e.end_time ?? ''} · {legacyDuration(e.productive_time)} / {legacyDuration(e.idle_time)} / {legacyDuration(e.break_time)} · {e.is_active ? 'ACTIVE' : 'done'}
                  {e.synced === 0 ? ' UNSYNCED' : ''}
                </li>
              ))}
            </ul>
          </section>
          <ActivityStream />
          <TableBrowser />
          <section className="dev-card">
            <h3>Rules in play</h3>
            <ul>
              <li>Inactive state: no countdown until tracking starts; idle countdown resets on start.</li>
              <li>Break sessions and template breaks route time to break; work/meeting sessions split into productive vs idle.</li>
              <li>Session + total timers update every 250ms so UI stays in sync with the database values.</li>
              <li>
                Active becomes idle after {threshold}s without input, and away {AWAY_AFTER_IDLE_S}s later.
              </li>
              <li>
                App segments under {MIN_SEGMENT_S}s merge into the previous one; raw switches count every app name change, effective switches need {SWITCH_COOLDOWN_S}s.
              </li>
            </ul>
          </section>
        </>
      )}
    </section>
  );
}
