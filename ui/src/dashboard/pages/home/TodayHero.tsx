// Today's total against the goal, and the active, idle and break split.
import { useDashboardSelector } from '../../../kit/data/useDashboard';
import type { LiveCounters } from '../../../kit/data/dashboardStores';
import { formatMinutesShort } from '../../../kit/data/ranges';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { activeProjectCount, focusSessions, heroClock, shareCaption } from './homeModel';
import { goalText } from '../../../kit/services/words';
import { countProgress, useCountUp } from '../shared/useCountUp';
import { MetricsRow, type MetricTile } from '../shared/analyticsKit';
import { useDrawnCounters } from './drawnCounters';

const selectStatus = (s: { tracking: boolean; onBreak: boolean; goalSeconds: number }) => (s.onBreak ? 'On a break' : s.tracking ? 'Tracking' : 'Not tracking');
const selectGoal = (s: { goalSeconds: number }) => s.goalSeconds;

const selectTotal = (c: LiveCounters) => c.totalSeconds;
const selectProjects = (c: LiveCounters) => activeProjectCount(c.projectTotals);
const selectGoalPct = (c: LiveCounters) => Math.min(100, Math.round(c.goalPct));

/**
 * Today's total, the one figure of the hero that moves each second: drawn alone, so a second
 * renders this text and nothing else of the card. Hours and minutes count up with the total's
 * count (the goal's share counts up beside it on the same curve).
 */
function HeroTotal() {
  const total = useDrawnCounters(selectTotal);
  const progress = countProgress(useCountUp(total), total);
  return <span data-testid="hero-total">{heroClock(total, progress)}</span>;
}

/** The goal's words, which move by the minute, and its share, which moves by the percent. */
function HeroGoal({ goalSeconds }: { goalSeconds: number }) {
  const leftMin = useDrawnCounters((c) => Math.max(0, Math.ceil((goalSeconds - c.totalSeconds) / 60)));
  const reached = useDrawnCounters((c) => c.totalSeconds >= goalSeconds);
  const pct = useDrawnCounters(selectGoalPct);
  const shownPct = useCountUp(pct);
  const goalMin = goalSeconds / 60;
  return (
    <div className="nl-hero-goal">
      <p className="nl-eyebrow">Daily goal</p>
      <p>{reached ? 'Goal reached. Well burned.' : `${goalText(leftMin)} left today`}</p>
      <p>
        <strong>{shownPct}%</strong> of {goalText(goalMin)}
      </p>
      <div className="nl-bar" role="progressbar" aria-label="Daily goal" aria-valuemin={0} aria-valuemax={100} aria-valuenow={pct}>
        <span style={{ width: `${pct}%` }} />
      </div>
    </div>
  );
}

export function TodayHero({ openProjects }: { openProjects: () => void }) {
  const status = useDashboardSelector(selectStatus);
  const goalSeconds = useDashboardSelector(selectGoal);
  // Drawn a frame after the rail's session clock, which the same snapshot moves (see drawnCounters.ts).
  const count = useDrawnCounters(selectProjects);
  return (
    <section className="nl-card nl-hero" aria-label="Today">
      <div className="nl-hero-main">
        <p className="nl-eyebrow">
          Total tracked <span className={['nl-status', status === 'Not tracking' ? 'is-paused' : ''].filter(Boolean).join(' ')}>{status}</span>
        </p>
        <p className="nl-hero-total">
          <HeroTotal />
        </p>
        <button type="button" className="nl-chip" onClick={openProjects}>
          {count === 0 ? 'Your projects' : `${count} active ${count === 1 ? 'project' : 'projects'}`}
        </button>
      </div>
      <HeroGoal goalSeconds={goalSeconds} />
    </section>
  );
}


// The breakdown shows whole minutes: it reads them, and renders again once a minute, not with
// every second of the live counters.
const activeMinutes = (c: LiveCounters) => Math.floor(c.activeToday / 60);
const idleMinutes = (c: LiveCounters) => Math.floor(c.idleToday / 60);
const breakMinutes = (c: LiveCounters) => Math.floor(c.breakToday / 60);
// The captions change only when a share's whole percent does.
const activeShare = (c: LiveCounters) => shareCaption(c.activeToday, c.totalSeconds);
const idleShare = (c: LiveCounters) => shareCaption(c.idleToday, c.totalSeconds);
const breakShare = (c: LiveCounters) => shareCaption(c.breakToday, c.totalSeconds);

export function TodayBreakdown({ today, trends }: { today: readonly SessionRecord[]; trends: { active: number[]; idle: number[]; break: number[] } }) {
  const focus = focusSessions(today);
  const active = useDrawnCounters(activeMinutes);
  const idle = useDrawnCounters(idleMinutes);
  const brk = useDrawnCounters(breakMinutes);
  const activeShareText = useDrawnCounters(activeShare);
  const idleShareText = useDrawnCounters(idleShare);
  const breakShareText = useDrawnCounters(breakShare);
  const shownActive = useCountUp(active);
  const shownIdle = useCountUp(idle);
  const shownBreak = useCountUp(brk);
  const shownFocus = useCountUp(focus.count);
  const metrics: MetricTile[] = [
    { title: 'Active', value: formatMinutesShort(shownActive), caption: activeShareText, icon: 'activity', type: 'productive', trend: trends.active, trendLabel: 'Active minutes, last seven days' },
    { title: 'Idle', value: formatMinutesShort(shownIdle), caption: idleShareText, icon: 'gauge', type: 'idle', trend: trends.idle, trendLabel: 'Idle minutes, last seven days' },
    { title: 'Break', value: formatMinutesShort(shownBreak), caption: breakShareText, icon: 'coffee', type: 'break', trend: trends.break, trendLabel: 'Break minutes, last seven days' },
    {
      title: 'Focus sessions',
      value: String(shownFocus),
      caption: focus.blockMinutes > 0 ? `${formatMinutesShort(focus.blockMinutes)} in focus blocks` : focus.count > 0 ? 'No full focus block yet' : 'None yet today',
      icon: 'target',
      type: 'focus',
    },
  ];
  return <MetricsRow metrics={metrics} label="Today's breakdown" className="nl-home-metrics" />;
}
