// The page of a route whose screen has not been built yet.
import type { PageProps } from '../../kit/nav/drawerRequest';

const TITLES: Record<string, string> = {
  dashboard: 'Dashboard',
  calendar: 'Calendar',
  board: 'Tasks',
  rhythm: 'Your rhythm',
  analytics: 'Focus & productivity',
  reports: 'Time reports',
  projects: 'Projects',
  leaderboard: 'Leaderboard',
  widget: 'Desktop widget',
  debug: 'Diagnostics',
  'charts-lab': 'Charts Lab',
  'candle-lab': 'Vantory Lab',
};

export function PagePlaceholder({ route }: Pick<PageProps, 'route'>) {
  const root = route.split('/')[0] || 'dashboard';
  return (
    <section className="nl-page-placeholder" data-route={route}>
      <h1>{TITLES[root] ?? 'Dashboard'}</h1>
      <p>This page is on its way.</p>
    </section>
  );
}
