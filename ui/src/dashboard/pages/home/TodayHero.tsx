// Today's total against the goal, and the active, idle and break split.
import { useDashboardSelector, useLiveCounters } from '../../../data/useDashboard';
import { formatMinutesShort } from '../../../data/ranges';
import type { SessionRecord } from '../../../data/sessionRecord';
import { activeProjectCount, focusSessions, heroClock } from './homeModel';
import { goalText } from '../../../services/words';
import { countedValue, useCountUp } from '../shared/useCountUp';

const selectStatus = (s: { tracking: boolean; onBreak: boolean; goalSeconds: number }) => (s.onBreak ? 'On a break' : s.tracking ? 'Tracking' : 'Not tracking');
const selectGoal = (s: { goalSeconds: number }) => s.goalSeconds;

export function TodayHero({ openProjects }: { openProjects: () => void }) {
  const status = useDashboardSelector(selectStatus);
  const goalSeconds = useDashboardSelector(selectGoal);
  const live = useLiveCounters();
  const count = activeProjectCount(live.projectTotals);
  const goalMin = goalSeconds / 60;
  const leftMin = Math.max(0, Math.ceil((goalSeconds - live.totalSeconds) / 60));
  const reached = live.totalSeconds >= goalSeconds;
  const pct = Math.min(100, Math.round(live.goalPct));
  const progress = useCountUp();
  return (
    <section className="nl-card nl-hero" aria-label="Today">
      <div className="nl-hero-main">
        <p className="nl-eyebrow">
          Total tracked <span className={['nl-status', status === 'Not tracking' ? 'is-paused' : ''].filter(Boolean).join(' ')}>{status}</span>
        </p>
        <p className="nl-hero-total">
          <span data-testid="hero-total">
            {heroClock(live.totalSeconds, progress)}
          </span>
          {/* The final value, hidden, keeps the width steady while the figures count. */}
          <span className="nl-count-final" aria-hidden="true">
            {heroClock(live.totalSeconds)}
          </span>
        </p>
        <button type="button" className="nl-chip" onClick={openProjects}>
          {count === 0 ? 'Your projects' : `${count} active ${count === 1 ? 'project' : 'projects'}`}
        </button>
      </div>
      <div className="nl-hero-goal">
        <p className="nl-eyebrow">Daily goal</p>
        <p>{reached ? 'Goal reached. Well burned.' : `${goalText(leftMin)} left today`}</p>
        <p>
          <strong>{countedValue(pct, progress)}%</strong> of {goalText(goalMin)}
        </p>
        <div className="nl-bar" role="progressbar" aria-label="Daily goal" aria-valuemin={0} aria-valuemax={100} aria-valuenow={pct}>
          <span style={{ width: `${pct}%` }} />
        </div>
      </div>
    </section>
  );
}

function Tile({ label, minutes, total, trend, progress }: { label: string; minutes: number; total: number; trend: number[]; progress: number }) {
  const max = Math.max(1, ...trend);
  return (
    <div className="nl-metric">
      <span className="nl-metric-label">{label}</span>
      <strong>{formatMinutesShort(countedValue(minutes, progress))}</strong>
      <span className="nl-caption">{total > 0 ? `${Math.round((minutes / total) * 100)}% of tracked time` : 'Nothing tracked yet'}</span>
      <svg className="nl-spark" viewBox="0 0 60 16" aria-hidden="true">
        <polyline fill="none" stroke="currentColor" points={trend.map((v, i) => `${(i / Math.max(1, trend.length - 1)) * 60},${16 - (v / max) * 14}`).join(' ')} />
      </svg>
    </div>
  );
}

export function TodayBreakdown({ today, trends }: { today: readonly SessionRecord[]; trends: { active: number[]; idle: number[]; break: number[] } }) {
  const live = useLiveCounters();
  const total = Math.floor(live.totalSeconds / 60);
  const focus = focusSessions(today);
  const progress = useCountUp();
  return (
    <section className="nl-metrics" aria-label="Today's breakdown">
      <Tile label="Active" minutes={Math.floor(live.activeToday / 60)} total={total} trend={trends.active} progress={progress} />
      <Tile label="Idle" minutes={Math.floor(live.idleToday / 60)} total={total} trend={trends.idle} progress={progress} />
      <Tile label="Break" minutes={Math.floor(live.breakToday / 60)} total={total} trend={trends.break} progress={progress} />
      <div className="nl-metric">
        <span className="nl-metric-label">Focus sessions</span>
        <strong>{countedValue(focus.count, progress)}</strong>
        <span className="nl-caption">
          {focus.blockMinutes > 0 ? `${formatMinutesShort(focus.blockMinutes)} in focus blocks` : focus.count > 0 ? 'No full focus block yet' : 'None yet today'}
        </span>
      </div>
    </section>
  );
}
