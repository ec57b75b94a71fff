// The built pages by route root, each loaded on first use; other roots show the placeholder.
import { lazy, type ComponentType } from 'react';
import type { PageProps } from './drawerRequest';

export const ROUTED_PAGES: Record<string, ComponentType<PageProps>> = {
  projects: lazy(() => import('../../projects/ProjectsRoute')),
  leaderboard: lazy(() => import('../../leaderboard/LeaderboardPage')),
};
