// Missed check-ins of today and yesterday, then the dashboard's update list.
import { formatClockString } from '../../../kit/services/timeFormat';
import { Candle } from '../../../kit/candle/Candle';
import { DashIcon } from '../../../kit/controls/DashIcon';
import { useTimeFormat } from '../../../kit/data/hooks';
import { useDashboardSelector } from '../../../kit/data/useDashboard';
import type { DashboardState } from '../../../kit/data/dashboardStores';
import { missedCheckIns } from './missedCheckIns';
import { useUser } from '../../../user/UserProvider';

const selectNotifications = (s: DashboardState) => s.notifications;

export function UpdatesList() {
  const notifications = useDashboardSelector(selectNotifications);
  const format = useTimeFormat();
  const { currentUser } = useUser();
  const missed = missedCheckIns(currentUser?.id ?? null, Date.now(), format);
  if (!notifications.length && !missed.length) {
    return (
      <div className="nl-updates-empty">
        <Candle className="nl-candle" size={40} lit={false} stage={1} animate={false} />
        <p className="nl-updates-title">All quiet.</p>
        <p>Reminders and updates will show up here.</p>
      </div>
    );
  }
  return (
    <div className="nl-updates">
      <p>What the candle said while you were elsewhere.</p>
      {missed.map((m, i) => (
        <article key={m.id} className="nl-update-card" style={{ '--stagger': Math.min(i, 7) } as React.CSSProperties}>
          <h3>No answer</h3>
          <p>{m.question}</p>
          <time>{m.time}</time>
        </article>
      ))}
      {notifications.map((n, i) => (
        <article key={n.id} className="nl-update-card" style={{ '--stagger': Math.min(missed.length + i, 7) } as React.CSSProperties}>
          <DashIcon name={n.icon || 'bell'} size={18} />
          <h3>{n.title}</h3>
          {n.body ? <p>{n.body}</p> : null}
          <time>{formatClockString(n.time, format)}</time>
        </article>
      ))}
    </div>
  );
}
