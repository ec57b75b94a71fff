// Which page each route shows: one line per page, keyed by the route's first
// part. A route without a page here shows the placeholder.
import type { ComponentType } from 'react';
import type { PageProps } from './drawerRequest';
import { PagePlaceholder } from './PagePlaceholder';
import { HomePage } from '../pages/home/HomePage';
import { ReportsPage } from '../pages/reports/ReportsPage';
import { FocusPage } from '../pages/focus/FocusPage';
import { RhythmPage } from '../pages/rhythm/RhythmPage';

export const PAGES: Readonly<Record<string, ComponentType<PageProps>>> = {
  dashboard: HomePage,
  reports: ReportsPage,
  analytics: FocusPage,
  rhythm: RhythmPage,
};

export const pageFor = (root: string): ComponentType<PageProps> => PAGES[root] ?? PagePlaceholder;
