// The day at a glance: greeting, today's total and split, the day's timeline,
// the concept score and peak hours, projects, the week by project,
// applications and the latest sessions.
import { createElement, memo, useCallback, useMemo, type ComponentType } from 'react';
import type { PageProps } from '../../../kit/nav/drawerRequest';
import type { UsageRow } from '../../../kit/data/records';
import type { AppUsageRow } from '../../../kit/data/loaders';
import { useAppUsage, useNotes, useProjects, useViewer, useWeekRecords } from '../../../kit/data/hooks';
import { currentDayKey, resolveRange } from '../../../kit/data/ranges';
import { dailyBreakdown, greeting } from '../../../kit/data/summaries';
import { useLiveSelector } from '../../../kit/data/useDashboard';
import { attachNotesToSessions } from '../../../kit/timeline/noteSpans';
import { DayTimeline } from '../../../kit/timeline/DayTimeline';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { goalMinutesOf } from '../shared/productivity';
import { DailyAllocation } from '../reports/DailyAllocation';
import { HomeInsights, weekInsights } from './HomeInsights';
import { RecentSessions } from './RecentSessions';
import { TodayApps } from './TodayApps';
import { TodayBreakdown, TodayHero } from './TodayHero';
import { TodayProjectDonut } from './TodayProjectDonut';
import type { DonutSlice } from './homeModel';
import { useFollowDrawnCounters } from './drawnCounters';
import '../pages.css';

const selectClock = (c: { clock: string }) => c.clock;
const NO_ROWS: UsageRow[] = [];

/**
 * A card drawn again only when what it is given changes, or the projects do (cards read the
 * projects' names and colours from the window's list of them): a poll that brings today's
 * applications draws their card, not the timeline, the week and the rest of the page.
 */
function homeCard<P extends object>(card: ComponentType<P>) {
  return memo(function HomeCard({ projects, ...props }: P & { projects: readonly unknown[] }) {
    void projects;
    return createElement(card, props as unknown as P);
  });
}
const Hero = homeCard(TodayHero);
const Breakdown = homeCard(TodayBreakdown);
const Timeline = homeCard(DayTimeline);
const Insights = homeCard(HomeInsights);
const Donut = homeCard(TodayProjectDonut);
const Allocation = homeCard(DailyAllocation);
const Apps = homeCard(TodayApps);
const Sessions = homeCard(RecentSessions);

export function HomePage({ navigate, openDrawer }: PageProps) {
  useFollowDrawnCounters();
  const clock = useLiveSelector(selectClock);
  // Read again on every live tick, so the page rolls over at local midnight.
  const today = useMemo(() => currentDayKey(), [clock]); // eslint-disable-line react-hooks/exhaustive-deps -- the clock text is the tick
  const nowMs = useMemo(() => Date.now(), [clock]); // eslint-disable-line react-hooks/exhaustive-deps -- the clock text is the tick
  const range = useMemo(() => resolveRange('last7', today), [today]);
  const viewer = useViewer();
  const { projects } = useProjects();
  // The week's totals and active hours; its last two days as full records.
  const { records, hours, todayRows, error } = useWeekRecords({ start: range.start, end: range.end });
  const todayRange = useMemo(() => ({ start: today, end: today }), [today]);
  const { notes } = useNotes(todayRange);
  const apps = useAppUsage(todayRange);
  // Today's application rows for the timeline, from the same read: null while it loads, none after an error.
  const rows = error ? NO_ROWS : todayRows;
  const todays = useMemo(() => records.filter((r) => r.date === today), [records, today]);
  const spans = useMemo(
    () => attachNotesToSessions(notes, todays, { checkInIntervalMin: viewer.user?.project_check_in_interval_minutes }),
    [notes, todays, viewer.user?.project_check_in_interval_minutes],
  );
  const goal = goalMinutesOf(viewer.goalHours);
  const days = useMemo(() => dailyBreakdown(records, range), [records, range]);
  const trends = useMemo(() => ({ active: days.map((d) => d.active), idle: days.map((d) => d.idle), break: days.map((d) => d.break) }), [days]);
  const insights = useMemo(() => weekInsights(records, range, goal, hours), [records, range, goal, hours]);
  const openSession = useCallback((record: unknown) => openDrawer({ kind: 'session', value: record }), [openDrawer]);
  const openProjects = useCallback(() => openDrawer({ kind: 'projects' }), [openDrawer]);
  const openProject = useCallback((s: DonutSlice) => openDrawer(s.other ? { kind: 'projects' } : { kind: 'projects', value: { id: s.id } }), [openDrawer]);
  const openApps = useCallback((row?: AppUsageRow) => openDrawer(row ? { kind: 'apps', value: row } : { kind: 'apps' }), [openDrawer]);
  const goCalendar = useCallback(() => navigate('calendar'), [navigate]);
  const openAnalytics = useCallback(() => navigate('analytics'), [navigate]);
  return (
    <div className="nl-page nl-home">
      <header className="nl-page-head">
        <p className="nl-eyebrow">{formatDateLabel(today, 'en-US', { weekday: 'long', month: 'long', day: 'numeric' })}</p>
        <h1>
          {greeting(new Date(nowMs))}, {viewer.name}
        </h1>
        <span className="nl-pill">Today</span>
      </header>
      <Hero projects={projects} openProjects={openProjects} />
      <Breakdown projects={projects} today={todays} trends={trends} />
      <Timeline projects={projects} records={todays} today={today} spans={spans} rows={rows} openSession={openSession} goCalendar={goCalendar} />
      <div className="nl-row-two">
        <Insights projects={projects} {...insights} timeFormat={viewer.timeFormat} openAnalytics={openAnalytics} />
        <Donut projects={projects} openProject={openProject} />
      </div>
      <Allocation projects={projects} records={records} range={range} />
      <div className="nl-row-two">
        <Apps projects={projects} apps={apps.apps} loading={apps.loading} iconsDir={apps.iconsDir} openApps={openApps} />
        <Sessions projects={projects} today={todays} day={today} spans={spans} nowMs={nowMs} timeFormat={viewer.timeFormat} openSession={openSession} openCalendar={goCalendar} />
      </div>
    </div>
  );
}
