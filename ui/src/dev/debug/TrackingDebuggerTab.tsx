// The tracking debugger: what the tracking controller believes now, the
// foreground application and rules, today's entries and the table browser.
// The input metrics are only listened to here, never stopped: the stop is
// global and would end the running tracker's input counting.
import { useCallback, useEffect, useState } from 'react';
import type { AppRule, TimeEntry } from '../../kit/data/records';
import { localData } from '../../kit/data/localData';
import { useTimeTracking } from '../../tracker/trackingContext';
import { Facts } from './Facts';
import { Pills } from './Pills';
import { activityEventRows, ageText, clockAt, cooldownLeft, hms, unitDuration } from './debuggerFigures';
import { ActivityStream } from './ActivityStream';
import { TableBrowser } from './TableBrowser';

const AWAY_AFTER_IDLE_S = 60;
const SWITCH_COOLDOWN_S = 10;
const MIN_SEGMENT_S = 5;

function usePoll<T>(read: () => Promise<T>, everyMs: number, tag: string): [T | null, () => void] {
  const [value, setValue] = useState<T | null>(null);
  const [round, setRound] = useState(0);
  const again = useCallback(() => setRound((r) => r + 1), []);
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
  }, [read, everyMs, tag, round]);
  return [value, again];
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
  const [app] = usePoll<unknown>(readForeground, 2000, '[TRACKING_DEBUGGER] foreground app:') as [Record<string, unknown> | null, () => void];
  const [rules] = usePoll<AppRule[]>(readRules, 10_000, '[TRACKING_DEBUGGER] rules:');
  const [entries, refreshEntries] = usePoll<TimeEntry[]>(readToday, 5000, '[TRACKING_DEBUGGER] entries:');

  const threshold = Math.round(t.idleThresholdSeconds);
  const idleLeft = t.isTracking ? `${Math.max(0, threshold - Math.floor((now - t.idleAnchorTime) / 1000))}s` : '--';
  const cooldown = cooldownLeft(t.lastContextSwitchAt, now, SWITCH_COOLDOWN_S);
  const events = activityEventRows(t.recentActivityEvents, now);
  const lastEvent = events[0];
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
          <section className="dev-card" aria-labelledby="dev-time-matrix">
            <h3 id="dev-time-matrix">Time matrix</h3>
            {t.currentEntry && <span className="dev-tag">Started {clockAt(Date.parse(t.currentEntry.start_time))}</span>}
            <Facts
              items={[
                ['Session', hms(t.liveSessionSeconds)],
                ['Today total', hms(t.liveTotalSeconds)],
                ['Productive', hms(t.liveProductiveSeconds)],
                ['Idle', hms(t.liveIdleSeconds)],
                ['Break', hms(t.liveBreakSeconds)],
                ['Idle threshold', `${threshold}s · Away ${AWAY_AFTER_IDLE_S}s after idle`],
              ]}
            />
          </section>
          <ActivityStream />
          <section className="dev-card" aria-labelledby="dev-activity-events">
            <h3 id="dev-activity-events">Activity events</h3>
            <div className="dev-row">
              <span className="dev-tag">Last: {lastEvent ? `${lastEvent.type} ${lastEvent.label}` : '--'}</span>
              <span className="dev-tag">At: {lastEvent ? lastEvent.time : clockAt(t.lastActivityTime)}</span>
              <span className="dev-tag">Mic hold {t.micHoldActive ? 'on' : 'off'}</span>
            </div>
            {events.length === 0 ? (
              <p className="dev-tag">No activity events yet</p>
            ) : (
              <ul className="dev-list">
                {events.map((e) => (
                  <li key={e.key}>
                    <strong>{e.type}</strong> {e.label} · {e.time} · {e.age}
                  </li>
                ))}
              </ul>
            )}
          </section>
          <section className="dev-card" aria-labelledby="dev-app-switching">
            <h3 id="dev-app-switching">App switching</h3>
            <Facts
              items={[
                ['Raw switches', String(t.contextSwitchesRaw)],
                ['Effective switches', String(t.contextSwitchesEffective)],
                ['Cooldown', `${cooldown}s left of ${SWITCH_COOLDOWN_S}s`],
                ['Last switch', `${clockAt(t.lastContextSwitchAt)} · ${ageText(t.lastContextSwitchAt, now)}`],
                ['Last app', t.lastContextSwitchApp ?? '--'],
                ['Min app segment', `${MIN_SEGMENT_S}s`],
              ]}
            />
          </section>
          <section className="dev-card" aria-labelledby="dev-today-entries">
            <h3 id="dev-today-entries">
              Today&apos;s entries{' '}
              <button type="button" onClick={refreshEntries}>
                Refresh
              </button>
            </h3>
            <ul className="dev-list">
              {(entries ?? []).slice(0, 6).map((e) => (
                <li key={e.id} data-entry={e.id}>
                  {e.entry_type} {clockAt(Date.parse(e.start_time))} – {e.end_time ? clockAt(Date.parse(e.end_time)) : '--'} · {unitDuration(e.productive_time)} / {unitDuration(e.idle_time)} / {unitDuration(e.break_time)} ·{' '}
                  {e.is_active ? 'ACTIVE' : 'done'}
                  {e.synced === 0 ? ' UNSYNCED' : ''}
                </li>
              ))}
            </ul>
          </section>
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
