// Which page each route shows: one line per page, keyed by the route's first
// part, each loaded when first shown. A route without a page here shows the
// placeholder. The calendar and board ride in the dashboard window's own chunk.
import { lazy, type ComponentType } from 'react';
import { BoardPage, CalendarPage } from '../../calendar/CalendarPage';
import type { PageProps } from './drawerRequest';
import { PagePlaceholder } from './PagePlaceholder';

const page = (load: () => Promise<ComponentType<PageProps>>) => lazy(async () => ({ default: await load() }));

export const PAGES: Readonly<Record<string, ComponentType<PageProps>>> = {
  dashboard: page(async () => (await import('../pages/home/HomePage')).HomePage),
  reports: page(async () => (await import('../pages/reports/ReportsPage')).ReportsPage),
  analytics: page(async () => (await import('../pages/focus/FocusPage')).FocusPage),
  rhythm: page(async () => (await import('../pages/rhythm/RhythmPage')).RhythmPage),
  calendar: CalendarPage,
  projects: lazy(() => import('../../projects/ProjectsRoute')),
  leaderboard: lazy(() => import('../../leaderboard/LeaderboardPage')),
  board: BoardPage,
  widget: page(async () => (await import('../../widget/page/WidgetPage')).WidgetPage),
};

export const pageFor = (root: string): ComponentType<PageProps> => PAGES[root] ?? PagePlaceholder;
