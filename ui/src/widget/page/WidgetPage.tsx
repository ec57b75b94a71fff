// The dashboard's "Desktop widget" page: what the candle says, a button per
// moment that makes the real widget say it, quick tracking controls, the two
// widget switches and still pictures of every state.
import { useMemo, useRef, useState } from 'react';
import { isInsideShell } from '../../kit/shell';
import { systemClock } from '../../tracker/trackerClock';
import type { PageProps } from '../../kit/nav/drawerRequest';
import { useReportRecords, useViewer } from '../../kit/data/hooks';
import { DASHBOARD_ACTIONS } from '../../kit/data/dashboardActions';
import { ICONS } from '../mini/MessageView';
import { useWidgetPrefs } from '../protocol/useWidgetPrefs';
import { shellTransport } from '../protocol/transport';
import { pageContext, weekOfRecords, type PageProject } from './pageContext';
import { tryMomentFromPage } from './tryFromPage';
import { groupMoments, MOMENT_GROUPS, sampleLine, type MomentEntry } from './widgetPreviews';
import { StillGallery, stillsContext } from './WidgetStills';
import { useTrackingView } from './useTrackingView';
import { hasCheckinChoice, readCheckinSuppressions, resolveCheckinConfig } from '../../kit/services/checkIns';
import './widgetPage.css';

export const FIRST_HINT = 'Tap a moment. The candle says it on your desktop.';
export const ASKING_HINT = 'Asking the candle…';

const GUARD_RAILS = [
  'At rest the widget never takes a click or the keyboard. Only a card with buttons does, and it lets go when answered.',
  'Always on top, never over a fullscreen video. “Show widget” in the tray brings it back.',
  'Follows the screen you work on, not the mouse.',
  'One card at a time. A more urgent one replaces a quieter one; the rest never pile up.',
  'A question left unanswered goes to your notifications, never a list of messages.',
];

export function WidgetPage({ openSettings, say }: PageProps) {
  const t = useTrackingView();
  const { user, timeFormat } = useViewer();
  // The week's lines need each day's total alone: the store's summary of the week, not every usage row.
  const { records } = useReportRecords('week');
  const [prefs, updatePrefs] = useWidgetPrefs();
  const [hint, setHint] = useState(FIRST_HINT);
  const [running, setRunning] = useState<string | null>(null);
  const [speaking, setSpeaking] = useState<string | null>(null);
  const runningRef = useRef(false);

  const real = useMemo<PageProject[]>(() => t.projects.filter((p) => p.real && p.status === 'Active').map((p) => ({ id: p.id, name: p.name, color: p.color })), [t.projects]);
  const active = useMemo(() => (t.tracking && t.project.real ? { id: t.project.id, name: t.project.name, color: t.project.color } : null), [t.tracking, t.project]);
  const activePercent = Math.round(t.activePct);
  const ctx = useMemo(
    () => pageContext({
      tracking: t.tracking, onBreak: t.onBreak, activeProject: active, projects: real, totalSeconds: t.totalSeconds, sessionSeconds: t.sessionSeconds,
      activePercent, goalSeconds: t.goalSeconds, workBlockSeconds: t.workBlock, week: weekOfRecords(records),
      timeFormat: String(timeFormat ?? '12h'), nowMs: Date.now(),
    }),
    [t.tracking, t.onBreak, active, real, t.totalSeconds, t.sessionSeconds, activePercent, t.goalSeconds, t.workBlock, records, timeFormat],
  );

  const notificationsOff = user?.notifications_enabled === false || user?.notifications_enabled === 0;
  const blocked = notificationsOff || !prefs.enabled;

  const press = async (key: MomentEntry['key']) => {
    if (runningRef.current || blocked) return;
    runningRef.current = true;
    setRunning(key);
    setSpeaking(key);
    setHint(ASKING_HINT);
    try {
      const r = await tryMomentFromPage(key, { transport: shellTransport, clock: systemClock, inShell: isInsideShell() });
      setSpeaking(r.delivered ? key : null);
      setHint(r.text);
      say(r.text);
    } finally {
      runningRef.current = false;
      setRunning(null);
    }
  };

  const status = t.onBreak ? 'On a break' : t.tracking ? `Tracking ${ctx.project.name}` : 'Not tracking';
  const paused = !t.tracking || t.onBreak;
  const note = t.onBreak
    ? 'On a break. The candle calls you back when it ends.'
    : t.tracking ? `Counting on ${ctx.project.name}.` : 'Not tracking. Start here, or light the candle from the widget.';
  // The menu still shows the check-in switch as the widget's menu has it.
  const checkin = user?.id ? resolveCheckinConfig(user as Record<string, unknown>, { legacyOptOut: readCheckinSuppressions(), choiceMirror: hasCheckinChoice(String(user.id)) }) : null;
  const stills = stillsContext(ctx, real, undefined, checkin ? { on: checkin.enabled, minutes: checkin.intervalMinutes } : undefined);

  return (
    <div className="nl-page wp-page">
      <header className="nl-page-head">
        <p className="nl-eyebrow">Desktop widget</p>
        <h1>Your candle, on the desktop</h1>
        <p>It speaks in one card above the flame, then lets go. Every moment below plays on your real widget.</p>
        <p className={`wp-status${paused ? ' is-paused' : ''}`} data-paused={paused}>{status}</p>
      </header>

      <div className="wp-columns">
        <section className="nl-card wp-speak" aria-labelledby="wp-speak-title">
          <h2 id="wp-speak-title">Make it speak</h2>
          <p className="wp-hint" aria-live="polite">{hint}</p>
          {blocked ? (
            <div className="wp-blocked" role="note">
              {notificationsOff ? (
                <>
                  <p>Notifications are off, so the candle keeps quiet.</p>
                  <button type="button" className="nl-button" onClick={() => openSettings('notifications')}>Open Notifications</button>
                </>
              ) : (
                <>
                  <p>The widget is switched off, so it cannot speak.</p>
                  <button type="button" className="nl-button" onClick={() => updatePrefs({ enabled: true })}>Show the widget</button>
                </>
              )}
            </div>
          ) : null}
          {MOMENT_GROUPS.map((g) => (
            <div key={g.key} className="wp-group" role="group" aria-label={g.title}>
              <h3>{g.title}</h3>
              <p className="nl-caption">{g.hint}</p>
              <div className="wp-moments">
                {groupMoments(g.key).map((m) => {
                  const Icon = ICONS[m.icon];
                  const line = sampleLine(m.key, ctx.sample);
                  return (
                    <button key={m.key} type="button" className={`wp-moment wp-tone--${m.tone}${speaking === m.key ? ' is-speaking' : ''}`} title={line}
                      data-moment={m.key} disabled={blocked || (running !== null && running !== m.key)} aria-pressed={speaking === m.key}
                      onClick={() => void press(m.key)}>
                      {Icon ? <Icon size={16} aria-hidden="true" /> : null}
                      <span className="wp-moment__title">{m.title}</span>
                      <span className="wp-moment__line">{line}</span>
                    </button>
                  );
                })}
              </div>
            </div>
          ))}
        </section>

        <aside className="nl-card wp-now" aria-labelledby="wp-now-title">
          <h2 id="wp-now-title">Right now</h2>
          <div className="wp-now__controls">
            <button type="button" className="nl-button" onClick={() => void DASHBOARD_ACTIONS.toggleTracking()}>{t.tracking ? 'Stop' : 'Start'}</button>
            <button type="button" className="nl-button" disabled={!t.tracking} onClick={() => void DASHBOARD_ACTIONS.toggleBreak()}>{t.onBreak ? 'Resume' : 'Break'}</button>
          </div>
          <p className="wp-now__note">{note}</p>
          <div className="wp-now__projects" role="group" aria-label="Project">
            <span className="nl-caption">Project</span>
            {real.map((p) => {
              const current = t.tracking && active?.id === p.id;
              return (
                <button key={p.id} type="button" className="wp-project" aria-pressed={current} title={t.tracking ? `Switch to ${p.name}` : `Start on ${p.name}`}
                  onClick={() => void DASHBOARD_ACTIONS.switchProject(p.id)}>
                  <span className="wp-dot" style={{ background: p.color }} />
                  {p.name}
                </button>
              );
            })}
          </div>
          <label className="nl-switch wp-switch">
            <input type="checkbox" role="switch" checked={prefs.enabled} onChange={() => updatePrefs({ enabled: !prefs.enabled })} />
            <span>Show the widget</span>
          </label>
          <label className="nl-switch wp-switch">
            <input type="checkbox" role="switch" checked={prefs.chime} onChange={() => updatePrefs({ chime: !prefs.chime })} />
            <span>Chime <small>when it speaks</small></span>
          </label>
          <button type="button" className="wp-link" onClick={() => openSettings('widget')}>Every widget setting</button>
        </aside>
      </div>

      <section className="nl-card wp-stills" aria-labelledby="wp-stills-title">
        <h2 id="wp-stills-title">Every state, side by side</h2>
        <p className="nl-caption">Still pictures on your projects, to set beside the real widget.</p>
        <StillGallery context={stills} gridClass="wp-stills__grid" figureClass="wp-still" />
      </section>

      <section className="nl-card wp-rails" aria-labelledby="wp-rails-title">
        <h2 id="wp-rails-title">Guard rails that survive the redesign</h2>
        <ul>{GUARD_RAILS.map((r) => <li key={r}>{r}</li>)}</ul>
      </section>
    </div>
  );
}
