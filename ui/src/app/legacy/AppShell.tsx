// The older layout of the dashboard window: a sidebar with navigation and one
// page at a time in the content card.
import { lazy, Suspense, useCallback, useEffect, useState } from 'react';
import type { LegacyPage } from '../../shell/roles';
import { isDevToolsOn } from '../../nav/routes';
import { emitTo, FROM_APP_WINDOWS, FROM_TRACKER_WINDOW, invoke, isInsideShell, listenFrom, type Unlisten } from '../../shell';
import { useTimeTracking } from '../../tracker/trackingContext';
import { Candle } from '../../candle/Candle';
import { DevPage, isDevPage } from '../../dev/DevPage';
import { legacyDuration, sidebarCandleStage } from '../../legacy/legacyFigures';
import { LegacyDashboardPage } from '../../legacy/LegacyDashboardPage';
import { acceptIntent, type HandledIntents } from '../../legacy/intents';
import '../../legacy/legacy.css';

const AnalyticsPage = lazy(() => import('../../legacy/AnalyticsPage'));
const ProjectsPage = lazy(() => import('../../legacy/ProjectsPage'));
const SettingsPage = lazy(() => import('../../legacy/settings/SettingsPage'));

export const SIDEBAR_COLLAPSED_KEY = 'vantory:sidebar-collapsed';

const NAV: { id: LegacyPage; label: string; dev?: boolean }[] = [
  { id: 'dashboard', label: 'Dashboard' },
  { id: 'workbook', label: 'Workbook' },
  { id: 'reports', label: 'Analytics' },
  { id: 'projects', label: 'Projects' },
  { id: 'settings', label: 'Settings' },
  { id: 'debug', label: 'Diagnostics', dev: true },
  { id: 'charts-lab', label: 'Charts Lab', dev: true },
  { id: 'candle-lab', label: 'Vantory Lab', dev: true },
];
const PAGE_IDS = NAV.map((n) => n.id) as string[];

function readCollapsed() {
  try {
    return window.localStorage.getItem(SIDEBAR_COLLAPSED_KEY) === '1';
  } catch {
    return false;
  }
}

/** Listens to one window event while mounted. */
function useWindowEvent(event: string, rule: Parameters<typeof listenFrom>[1], handler: (payload: unknown) => void) {
  useEffect(() => {
    if (!isInsideShell()) return;
    let live = true;
    let off: Unlisten | null = null;
    listenFrom(event, rule, handler)
      .then((u) => (live ? (off = u) : u()))
      .catch((err: unknown) => console.error('[APP_SHELL] listen failed:', event, err));
    return () => {
      live = false;
      off?.();
    };
  }, [event, rule, handler]);
}

function SessionCard({ onOpen }: { onOpen: () => void }) {
  const t = useTimeTracking();
  if (!t.isTracking) return null;
  const onBreak = t.currentEntry?.entry_type === 'break' || t.templateBreakActive;
  return (
    <button type="button" className="legacy-session" onClick={onOpen}>
      <Candle size={30} stage={sidebarCandleStage(t.liveTotalSeconds, t.dailyGoalHours)} lit animate />
      <span>{onBreak ? 'Break Session' : 'Session Active'}</span>
      <strong>{legacyDuration(t.liveSessionSeconds)}</strong>
    </button>
  );
}

export default function AppShell({ initialPage = 'dashboard' }: { initialPage?: LegacyPage }) {
  const [page, setPage] = useState<LegacyPage>(initialPage);
  const [collapsed, setCollapsed] = useState(readCollapsed);
  const [dev] = useState(isDevToolsOn);
  const [handled] = useState<HandledIntents>(() => new Set());
  const t = useTimeTracking();
  const { refreshProjects } = t;

  const navigate = useCallback((to: string) => {
    if (PAGE_IDS.includes(to)) setPage(to as LegacyPage);
  }, []);
  useEffect(() => {
    void refreshProjects().catch((err: unknown) => console.error('[APP_SHELL] projects:', err));
  }, [refreshProjects]);
  useEffect(() => {
    if (isInsideShell()) void emitTo('main', 'dashboard:intent-pull').catch((err: unknown) => console.error('[APP_SHELL] intent pull:', err));
  }, []);

  const onNavigate = useCallback((payload: unknown) => typeof payload === 'string' && navigate(payload), [navigate]);
  useWindowEvent('dashboard:navigate', FROM_APP_WINDOWS, onNavigate);
  const onIntent = useCallback(
    (payload: unknown) => {
      const intent = acceptIntent(payload, handled, Date.now());
      if (!intent) return;
      navigate(intent.page);
      void emitTo('main', 'dashboard:intent-ack', { id: intent.id }).catch((err: unknown) => console.error('[APP_SHELL] intent ack:', err));
    },
    [handled, navigate],
  );
  useWindowEvent('dashboard:intent', FROM_TRACKER_WINDOW, onIntent);

  const toggle = () => {
    setCollapsed((c) => {
      try {
        window.localStorage.setItem(SIDEBAR_COLLAPSED_KEY, c ? '0' : '1');
      } catch {
        // Unwritable storage: the choice lasts for this window only.
      }
      return !c;
    });
  };
  const openTracker = () => {
    if (!isInsideShell()) return navigate('dashboard');
    void invoke('plugin:window|show', { label: 'main' })
      .then(() => invoke('plugin:window|set_focus', { label: 'main' }))
      .catch((err: unknown) => console.error('[APP_SHELL] could not show the tracker:', err));
  };

  return (
    <div className={`legacy-shell${collapsed ? ' is-collapsed' : ''}`}>
      <aside className="legacy-sidebar">
        <div className="legacy-brand">
          <Candle size={22} stage={sidebarCandleStage(t.liveTotalSeconds, t.dailyGoalHours)} lit animate={t.isTracking} />
          {!collapsed && <span>Vantory</span>}
          <button type="button" aria-label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'} onClick={toggle}>
            {collapsed ? '›' : '‹'}
          </button>
        </div>
        <nav aria-label="Pages">
          {NAV.filter((n) => !n.dev || dev).map((n) => (
            <button key={n.id} type="button" aria-current={page === n.id ? 'page' : undefined} onClick={() => navigate(n.id)}>
              {n.label}
            </button>
          ))}
        </nav>
        <SessionCard onOpen={openTracker} />
        <footer>Local-first. Private by default.</footer>
      </aside>
      <main className="legacy-content" data-page={page}>
        <Suspense fallback={null}>
          {page === 'dashboard' && <LegacyDashboardPage onNavigate={navigate} />}
          {page === 'reports' && <AnalyticsPage />}
          {page === 'projects' && <ProjectsPage onNavigate={navigate} />}
          {page === 'settings' && <SettingsPage />}
          {page === 'workbook' && <h1>Workbook</h1>}
          {isDevPage(page) && <DevPage root={page} navigate={navigate} />}
        </Suspense>
      </main>
    </div>
  );
}
