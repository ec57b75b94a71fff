// The older shell's Dashboard: greeting, the notification centre, release
// notes, today's total against the goal, the day's cards, the week's
// allocation and today's time by project.
import { useCallback, useEffect } from 'react';
import type { TimeEntry } from '../kit/data/records';
import { localData } from '../kit/data/localData';
import { toDateKey } from '../kit/services/dateRange';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { currentWeek, DASHBOARD_REFRESH_MS, todayProjectDonut, weekAllocation } from './dashboardFigures';
import { NotificationBell, ProjectDonut, ReleaseNotesPanel, WeekAllocationCard } from './DashboardPanels';
import { accountName, clampPercent, dailyGoalView, entrySeconds, greeting, legacyDuration } from './legacyFigures';
import { useLegacyData } from './useLegacyData';

/** "2h 05m" with the seconds apart. */
function LiveTotal({ seconds }: { seconds: number }) {
  const s = Math.max(0, Math.floor(seconds));
  return (
    <strong className="legacy-total" data-seconds={s}>
      {s >= 3600 ? `${Math.floor(s / 3600)}h ${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}m` : `${Math.floor(s / 60)}m`}
      <small> {String(s % 60).padStart(2, '0')}s</small>
    </strong>
  );
}

export function LegacyDashboardPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const t = useTimeTracking();
  const { currentUser } = useUser();
  const todayKey = toDateKey(new Date());
  const readToday = useCallback(() => localData.getTimeEntriesRange(todayKey, todayKey), [todayKey]);
  const readWeek = useCallback(() => {
    const w = currentWeek(todayKey);
    return localData.getTimeEntriesRange(w.startKey, w.endKey);
  }, [todayKey]);
  const [today, reloadToday] = useLegacyData<TimeEntry[]>(readToday, '[DASHBOARD] today:');
  const [week, reloadWeek] = useLegacyData<TimeEntry[]>(readWeek, '[DASHBOARD] week:');

  // While tracking the week and project figures follow the running entry.
  useEffect(() => {
    if (!t.isTracking) return;
    const timer = window.setInterval(() => {
      reloadToday();
      reloadWeek();
    }, DASHBOARD_REFRESH_MS);
    return () => window.clearInterval(timer);
  }, [t.isTracking, reloadToday, reloadWeek]);

  const entries = today.data ?? [];
  const name = accountName(currentUser?.display_name as string | null, currentUser?.email as string | null, 'there');
  const goal = dailyGoalView(t.liveTotalSeconds, t.dailyGoalHours);
  const withTime = new Set(entries.filter((e) => e.project_id && entrySeconds(e) > 0).map((e) => e.project_id as string));
  if (t.activeProject) withTime.add(t.activeProject.id);
  const sessions = entries.filter((e) => e.entry_type !== 'break' && entrySeconds(e) > 0).length + (t.currentEntry && t.currentEntry.entry_type !== 'break' && !entries.some((e) => e.id === t.currentEntry?.id) ? 1 : 0);
  const total = t.liveTotalSeconds;
  const donut = todayProjectDonut(entries, t.projects);
  const allocation = weekAllocation(week.data ?? [], t.projects, todayKey);
  const most = Math.max(1, ...donut.map((p) => p.seconds));
  const notificationsOn = currentUser?.notifications_enabled !== false && currentUser?.notifications_enabled !== 0;
  return (
    <div className="legacy-page">
      <header className="legacy-page-head">
        <div>
          <p className="legacy-muted">{new Date().toLocaleDateString('en-US', { weekday: 'long', month: 'long', day: 'numeric' })}</p>
          <h1>{greeting(new Date().getHours(), name)}</h1>
        </div>
        <NotificationBell enabled={notificationsOn} onSettings={() => onNavigate('settings')} />
      </header>
      <ReleaseNotesPanel />
      <section className="legacy-hero" aria-label="Today">
        <div>
          <span>Total tracked</span> <span className="legacy-chip">{t.isTracking ? 'Tracking' : 'Ready'}</span>
          {today.kind === 'loading' && !today.data ? <strong className="legacy-total">--</strong> : <LiveTotal seconds={total} />}
          <button type="button" className="legacy-link" onClick={() => onNavigate('projects')}>
            {withTime.size === 0 ? 'No active projects' : `${withTime.size} ${withTime.size === 1 ? 'active project' : 'active projects'}`}
          </button>
        </div>
        <div className="legacy-goal">
          <span>Daily goal</span> <strong>{goal.percent}%</strong> <span>{goal.goalText}</span>
          <div className="legacy-split" aria-hidden>
            <span style={{ width: `${goal.percent}%`, background: '#C77D4C' }} />
          </div>
          <p>{goal.note}</p>
        </div>
      </section>
      <section className="legacy-cards">
        <div>
          <span>Idle time</span> <strong>{legacyDuration(t.liveIdleSeconds)}</strong>
        </div>
        <div>
          <span>Break time</span> <strong>{legacyDuration(t.liveBreakSeconds)}</strong>
        </div>
        <div>
          <span>Focus sessions</span> <strong>{sessions}</strong>
        </div>
        <div>
          <span>Productivity</span> <strong>{total > 0 ? clampPercent((t.liveProductiveSeconds / total) * 100) : 0}%</strong>
        </div>
      </section>
      <div className="legacy-grid legacy-grid-wide">
        <WeekAllocationCard week={allocation} />
        <section className="legacy-card" aria-label="Time by project">
          <div className="legacy-card-head">
            <div>
              <h3>Time by project</h3>
              <p className="legacy-muted">Today</p>
            </div>
            <button type="button" className="legacy-link" onClick={() => onNavigate('projects')}>
              View all
            </button>
          </div>
          {today.kind === 'loading' && !today.data ? (
            <p className="legacy-muted">Loading projects...</p>
          ) : t.projects.length === 0 ? (
            <p className="legacy-muted">Add a project to see your time breakdown.</p>
          ) : donut.length === 0 ? (
            <p className="legacy-muted">No project time today yet.</p>
          ) : (
            <div className="legacy-donut-row">
              <ProjectDonut parts={donut} />
              <ul className="legacy-project-rows">
                {donut.map((p) => (
                  <li key={p.label} data-project={p.label} data-seconds={p.seconds}>
                    <span className="legacy-dot" style={{ background: p.color }} /> <span>{p.label}</span> <strong>{legacyDuration(p.seconds)}</strong>
                    <span className="legacy-bar-track">
                      <span style={{ width: `${(p.seconds / most) * 100}%`, background: p.color }} />
                    </span>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </section>
      </div>
    </div>
  );
}
