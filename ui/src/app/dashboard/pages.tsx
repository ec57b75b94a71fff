// Which page each route shows: one line per page, keyed by the route's first
// part, each loaded when first shown. A route without a page here shows the
// placeholder. The calendar and board ride in the dashboard window's own chunk.
import { createElement, lazy, useState, type ComponentType } from 'react';
import { BoardPage, CalendarPage } from '../../calendar/CalendarPage';
import type { PageProps } from '../../kit/nav/drawerRequest';
import { PagePlaceholder } from './PagePlaceholder';

type Loaded = ComponentType<PageProps>;
const preloads: (() => Promise<unknown>)[] = [];
const preloadOf = new Map<ComponentType<PageProps>, () => Promise<unknown>>();

/**
 * A page whose code loads on first use, or earlier through `preloadPages`.
 * Once its code is in, the page renders at once: a lazy component would
 * suspend on its first showing even then, and the frame holds a revealed
 * page back for a moment after the "Loading…" text, which delays the
 * page's own reads by as much. A page keeps the component it was first
 * drawn with: one shown through the lazy wrapper (its code came in while
 * the frame waited for it) stays in it, since swapping it for the loaded
 * component on a later render would mount the page again, and a person
 * typing or moving in it would lose their text and the focus.
 */
function page(load: () => Promise<Loaded>): Loaded {
  let loaded: Loaded | null = null;
  let loading: Promise<Loaded> | null = null;
  const fetch = () => (loading ??= load().then((c) => (loaded = c)));
  const Lazy = lazy(async () => ({ default: await fetch() }));
  const preload = () => fetch().catch(() => undefined);
  preloads.push(preload);
  const LoadedPage = function LoadedPage(props: PageProps) {
    const [shown] = useState<Loaded>(() => loaded ?? Lazy);
    return createElement(shown, props);
  };
  preloadOf.set(LoadedPage, preload);
  return LoadedPage;
}

export const PAGES: Readonly<Record<string, ComponentType<PageProps>>> = {
  dashboard: page(async () => (await import('../../dashboard/pages/home/HomePage')).HomePage),
  reports: page(async () => (await import('../../dashboard/pages/reports/ReportsPage')).ReportsPage),
  analytics: page(async () => (await import('../../dashboard/pages/focus/FocusPage')).FocusPage),
  rhythm: page(async () => (await import('../../dashboard/pages/rhythm/RhythmPage')).RhythmPage),
  calendar: CalendarPage,
  board: BoardPage,
  widget: page(async () => (await import('../../widget/page/WidgetPage')).WidgetPage),
  // Last in the background chain: the pages before them come in as early as before these two joined it.
  projects: page(async () => (await import('../../projects/ProjectsRoute')).default),
  leaderboard: page(async () => (await import('../../leaderboard/LeaderboardPage')).default),
};

export const pageFor = (root: string): ComponentType<PageProps> => PAGES[root] ?? PagePlaceholder;

/** Starts loading the code of the route's page, when it loads on first use; settles once it is in. */
export function preloadPage(root: string): Promise<unknown> {
  const preload = preloadOf.get(pageFor(root));
  return preload ? preload() : Promise.resolve();
}

/** Loads the code of every page, one after another, so a later visit shows at once. */
export async function preloadPages(): Promise<void> {
  for (const preload of preloads) await preload();
}
