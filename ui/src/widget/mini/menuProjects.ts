// Which projects the widget's menu lists: the active ones in list order, at most
// 5 when not tracking and 4 when tracking, the active project always among them.
import type { Project } from '../../kit/data/records';
import { formatDuration } from '../../tracker/durations';

export function menuProjects(projects: Project[], tracking: boolean, activeId: string | null): Project[] {
  const active = projects.filter((p) => (p.status ?? 'active') === 'active');
  const list = active.slice(0, tracking ? 4 : 5);
  if (tracking && activeId && !list.some((p) => p.id === activeId)) {
    const current = active.find((p) => p.id === activeId);
    if (current) list[list.length - 1] = current;
  }
  return list;
}

/** The pill's time: "2h 5m", or minutes alone under an hour. */
export const pillTime = (seconds: number) => formatDuration(seconds);

export const breakLeft = (seconds: number) => `${Math.floor(seconds / 60)}:${String(Math.floor(seconds % 60)).padStart(2, '0')} left`;

/**
 * The pill's dot: the break colour on a break, the idle colour while tracking with no input past
 * the idle threshold ("idle", or "away" after longer), the project's colour while active, and the
 * muted colour when nothing is tracked.
 */
export function pillDotColour(p: { tracking: boolean; onBreak: boolean; activityStatus: string; projectColour: string }): string {
  if (p.onBreak) return 'var(--mini-break)';
  if (!p.tracking) return 'var(--mini-muted)';
  return p.activityStatus === 'active' ? p.projectColour : 'var(--mini-idle)';
}
