// The debug overlay's notifications: plain ones of each type, the rule
// templates with sample figures, a progress notification that fills up, and
// the manager's newest log entries.
import { useEffect, useRef, useState } from 'react';
import { getNotificationManager, NotificationTemplates, type NotificationLogEntry, type NotificationOutcome } from '../../kit/notices/notificationManager';
import type { NotificationTemplate, NotificationType } from '../../kit/notices/notificationTemplates';
import { WithGlyph } from './devGlyphs';

const BASIC: { title: string; message: string; type: Exclude<NotificationType, 'reminder'> }[] = [
  { title: 'Info', message: 'This is an info notification', type: 'info' },
  { title: 'Success!', message: 'Operation completed successfully', type: 'success' },
  { title: 'Warning', message: 'Please review this message', type: 'warning' },
  { title: 'Error', message: 'Something went wrong', type: 'error' },
];

const RULES: { label: string; template: () => NotificationTemplate }[] = [
  { label: 'Idle threshold', template: () => NotificationTemplates.IDLE_THRESHOLD_HIT(30) },
  { label: 'Break ending', template: () => NotificationTemplates.BREAK_ENDING() },
  { label: 'Daily goal', template: () => NotificationTemplates.DAILY_GOAL_ACHIEVED() },
  { label: 'Focus start', template: () => NotificationTemplates.FOCUS_SESSION_START(25) },
  { label: 'Daily summary', template: () => NotificationTemplates.DAILY_SUMMARY('6h 20m', 82, 79) },
  { label: 'Weekly report', template: () => NotificationTemplates.WEEKLY_REPORT('31h 10m', 4, 86) },
];

const LOG_SHOWN = 12;
const PROGRESS_STEP = 0.1;
const PROGRESS_EVERY_MS = 500;

function LogRow({ e }: { e: NotificationLogEntry }) {
  return (
    <li>
      <strong>{e.type}</strong> {e.status ?? e.source} · {new Date(e.timestamp).toLocaleTimeString()} {e.notificationId ? `· ${e.notificationId.slice(0, 8)}` : ''} {e.detail ?? ''}
    </li>
  );
}

export function NotificationsPanel() {
  const manager = getNotificationManager();
  const [lastId, setLastId] = useState<string | null>(null);
  const [progress, setProgress] = useState(0);
  const [log, setLog] = useState<NotificationLogEntry[]>(() => manager.getEventLog());
  const timer = useRef<ReturnType<typeof setInterval> | undefined>(undefined);
  useEffect(() => manager.onLogUpdate(setLog), [manager]);
  useEffect(() => () => clearInterval(timer.current), []);

  const shown = (outcome: Promise<NotificationOutcome>) => void outcome.then((o) => o.notificationId && setLastId(o.notificationId));

  const runProgress = async () => {
    clearInterval(timer.current);
    const id = `progress-${Date.now()}`;
    setProgress(0);
    setLastId(id);
    await manager.show({ id, title: 'Syncing Data', message: 'Uploading your time tracking data to the cloud...', notificationType: 'progress', sound: false, persistent: true, actions: [], progress: 0 });
    let value = 0;
    timer.current = setInterval(() => {
      value = Math.min(1, Math.round((value + PROGRESS_STEP) * 10) / 10);
      setProgress(value);
      void manager.updateProgress(id, value);
      if (value < 1) return;
      clearInterval(timer.current);
      void manager.dismiss(id).then(() => shown(manager.showSimple('Sync Complete', 'All data synced successfully!', 'success')));
    }, PROGRESS_EVERY_MS);
  };

  return (
    <div>
      <h4>Basic Notifications</h4>
      <div className="dev-row">
        {BASIC.map((b) => (
          <button key={b.type} type="button" onClick={() => shown(manager.showSimple(b.title, b.message, b.type))}>
            {b.title}
          </button>
        ))}
      </div>
      <h4>Rule Notifications</h4>
      <div className="dev-row">
        {RULES.map((r) => (
          <button key={r.label} type="button" onClick={() => shown(manager.showFromTemplate(r.template()))}>
            {r.label}
          </button>
        ))}
      </div>
      <h4>Special</h4>
      <div className="dev-row">
        <button type="button" onClick={() => void runProgress().catch((err: unknown) => console.error('[DEBUG_OVERLAY] progress notification failed:', err))}>
          <WithGlyph name="chart">Progress</WithGlyph>
        </button>
        <button type="button" onClick={() => void manager.clearAll()}>
          <WithGlyph name="trash">Clear</WithGlyph>
        </button>
      </div>
      <p>
        Last ID: {lastId ? `${lastId.slice(0, 20)}...` : '—'} · Progress: {Math.round(progress * 100)}%
      </p>
      <h4>Notification log</h4>
      <button type="button" onClick={() => manager.clearEventLog()}>
        Clear log
      </button>
      {log.length ? (
        <ul className="dev-log" aria-label="Notification log">
          {log.slice(0, LOG_SHOWN).map((e) => (
            <LogRow key={e.id} e={e} />
          ))}
        </ul>
      ) : (
        <p>No events yet</p>
      )}
    </div>
  );
}
