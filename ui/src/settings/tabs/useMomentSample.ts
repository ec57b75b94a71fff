// The sample the Widget tab's lines and stills are drawn with, through the
// widget page's context: the current project even while nothing runs, the
// projects not archived, an eight-hour goal when none is set, and the last
// check-in one interval ago, on the minute, and this week's tracked days; the
// menu's check-in switch reads as the tab's own switch and interval.
import { useMemo } from 'react';
import { useRecords } from '../../kit/data/hooks';
import { pageContext, weekOfRecords, type PageContext, type PageProject } from '../../widget/widgetPreview';
import { useTrackingView } from '../../widget/widgetPreview';
import { stillsContext, type StillsContext } from '../../widget/widgetStills';

const DEFAULT_GOAL_S = 8 * 3600;

export interface MomentSample {
  context: PageContext;
  stills: StillsContext;
}

export function useMomentSample(timeFormat: string, checkInMinutes: number, checkInOn: boolean): MomentSample {
  const { tracking, onBreak, project, projects, goalSeconds, workBlock, totalSeconds, sessionSeconds, activePct } = useTrackingView();
  const { records } = useRecords('week');
  return useMemo(() => {
    const nowMs = Math.floor(Date.now() / 60_000) * 60_000;
    const real: PageProject[] = projects.filter((p) => p.real && p.status !== 'Archived').map((p) => ({ id: p.id, name: p.name, color: p.color }));
    const current = project.real ? { id: project.id, name: project.name, color: project.color } : null;
    const checkinSinceMs = nowMs - checkInMinutes * 60_000;
    const context = pageContext({
      tracking,
      onBreak,
      activeProject: current,
      projects: real,
      totalSeconds,
      sessionSeconds,
      activePercent: activePct,
      goalSeconds: goalSeconds > 0 ? goalSeconds : DEFAULT_GOAL_S,
      workBlockSeconds: workBlock,
      week: weekOfRecords(records),
      timeFormat,
      nowMs,
      checkinSinceMs,
    });
    return { context, stills: stillsContext(context, real, { nowMs, sinceMs: checkinSinceMs }, { on: checkInOn, minutes: checkInMinutes }) };
  }, [tracking, onBreak, project, projects, goalSeconds, workBlock, totalSeconds, sessionSeconds, activePct, records, timeFormat, checkInMinutes, checkInOn]);
}
