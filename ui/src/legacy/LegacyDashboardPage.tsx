// The older shell's Dashboard: greeting, today's total against the goal, the
// day's cards and today's time by project.
import { useCallback } from 'react';
import type { TimeEntry } from '../data/records';
import { localData } from '../data/localData';
import { toDateKey } from '../services/dateRange';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { accountName, clampPercent, dailyGoalView, entrySeconds, greeting, legacyDuration } from './legacyFigures';
import { useLegacyData } from './useLegacyData';

export function LegacyDashboardPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const t = useTimeTracking();
  const { currentUser } = useUser();
  const readToday = useCallback(() => {
    const today = toDateKey(new Date());
    return localData.getTimeEntriesRange(today, today);
  }, []);
  const [today] = useLegacyData<TimeEntry[]>(readToday, '[DASHBOARD] today:');
  const entries = today.data ?? [];
  const name = accountName(currentUser?.display_name as string | null, currentUser?.email as string | null, 'there');
  const goal = dailyGoalView(t.liveTotalSeconds, t.dailyGoalHours);
  const bySeconds = new Map<string, number>();
  for (const e of entries) bySeconds.set(e.project_id ?? '', (bySeconds.get(e.project_id ?? '') ?? 0) + entrySeconds(e));
  const activeIds = new Set([...bySeconds.keys()].filter(Boolean));
  if (t.activeProject) activeIds.add(t.activeProject.id);
  const sessions = entries.filter((e) => e.entry_type !== 'break' && entrySeconds(e) > 0).length + (t.currentEntry && t.currentEntry.entry_type !== 'break' && !entries.some((e) => e.id === t.currentEntry?.id) ? 1 : 0);
  const total = t.liveTotalSeconds;
  const projects = [...bySeconds.entries()].filter(([id]) => id).sort((a, b) => b[1] - a[1]);
  return (
    <div className="legacy-page">
      <header>
        <p>{new Date().toLocaleDateString('en-US', { weekday: 'long', month: 'long', day: 'numeric' })}</p>
        <h1>{greeting(new Date().getHours(), name)}</h1>
      </header>
      <section className="legacy-hero">
        <span>Total tracked</span> <span className="legacy-chip">{t.isTracking ? 'Tracking' : 'Ready'}</span>
        <strong>{today.kind === 'loading' && !today.data ? '--' : legacyDuration(total)}</strong>
        <button type="button" className="legacy-link" onClick={() => onNavigate('projects')}>
          {activeIds.size === 0 ? 'No active projects' : `${activeIds.size} ${activeIds.size === 1 ? 'active project' : 'active projects'}`}
        </button>
        <div>
          <span>Daily goal</span> <strong>{goal.percent}%</strong> <span>{goal.goalText}</span>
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
      <section>
        <h2>Time by project</h2>
        <p>Today</p>
        {t.projects.length === 0 ? (
          <p>Add a project to see your time breakdown.</p>
        ) : projects.length === 0 ? (
          <p>No project time today yet.</p>
        ) : (
          <ul>
            {projects.slice(0, 5).map(([id, seconds]) => {
              const p = t.projects.find((x) => x.id === id);
              return (
                <li key={id}>
                  <span className="legacy-dot" style={{ background: p?.color ?? '#a49587' }} /> {p?.name ?? 'Unassigned'} {legacyDuration(seconds)}
                </li>
              );
            })}
          </ul>
        )}
        <button type="button" className="legacy-link" onClick={() => onNavigate('projects')}>
          View all
        </button>
      </section>
    </div>
  );
}
