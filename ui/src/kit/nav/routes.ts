// The dashboard's route language: a route text resolves to the canonical route
// the shell keeps, and maybe a settings tab to open.

export interface ResolvedRoute {
  route: string;
  settingsTab?: string;
}

export const DEV_TOOLS_KEY = 'candle:devTools';

export function isDevToolsOn(): boolean {
  try {
    return window.localStorage.getItem(DEV_TOOLS_KEY) === '1';
  } catch {
    return false;
  }
}

export function resolveDashboardRoute(text: unknown, options: { dev?: boolean } = {}): ResolvedRoute {
  const dev = options.dev ?? isDevToolsOn();
  const trimmed = (typeof text === 'string' ? text : '').trim().replace(/^#/, '').replace(/^\/+|\/+$/g, '');
  if (!trimmed) return { route: 'dashboard' };
  const [first, ...others] = trimmed.split('/');
  const root = first.toLowerCase();
  const rest = others.filter(Boolean).join('/');
  switch (root) {
    case 'team':
      return { route: 'dashboard' };
    case 'settings':
      return { route: 'dashboard', settingsTab: rest || 'general' };
    case 'workbook':
    case 'timesheet':
      return { route: 'calendar/edit' };
    case 'calendar':
      return { route: rest === 'edit' ? 'calendar/edit' : 'calendar' };
    case 'analytics':
    case 'elements':
    case 'focus':
      return { route: 'analytics' };
    case 'reports':
    case 'dashboard':
    case 'widget':
    case 'leaderboard':
      return { route: root };
    case 'rhythm':
    case 'board':
    case 'projects':
      return { route: rest ? `${root}/${rest}` : root };
    case 'debug':
    case 'charts-lab':
    case 'candle-lab':
      return { route: dev ? root : 'dashboard' };
    default:
      return { route: 'dashboard' };
  }
}

export function routeRoot(route: string): string {
  return route.split('/')[0] || 'dashboard';
}

export function isSampleDataRoute(route: string): boolean {
  const root = routeRoot(route);
  if (root === 'board') return true;
  if (root !== 'projects') return false;
  const rest = route.slice('projects/'.length);
  return route === 'projects/invoices' || (route.startsWith('projects/') && rest.startsWith('invoice-'));
}

export const ANALYTICS_PAGES = [
  { id: 'reports', title: 'Time reports', icon: 'chart-no-axes-column-increasing' },
  { id: 'analytics', title: 'Focus & productivity', icon: 'target' },
  { id: 'rhythm', title: 'Your rhythm', icon: 'activity' },
] as const;
