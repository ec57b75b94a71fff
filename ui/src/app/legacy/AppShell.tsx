// The older layout of the dashboard window: a sidebar with navigation and one
// page at a time in the content card.
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import type { LegacyPage } from '../../kit/shell/roles';
import { isDevToolsOn } from '../../kit/nav/routes';
import { emitTo, FROM_APP_WINDOWS, FROM_TRACKER_WINDOW, invoke, isInsideShell, listenFrom, type Unlisten } from '../../kit/shell';
import { useTimeTracking } from '../../tracker/trackingContext';
import { Candle } from '../../kit/candle/Candle';
import { localData } from '../../kit/data/localData';
import { DevPage, isDevPage } from '../../dev/DevPage';
import { sidebarCandleStage } from '../../legacy/legacyFigures';
import { clockText, readFocusInfo, sessionCardView, sessionTimeText } from '../../legacy/sessionCard';
import { LegacyDashboardPage } from '../../legacy/LegacyDashboardPage';
import { acceptIntent, composeIntentOf, type ComposeIntent, type HandledIntents } from '../../legacy/intents';
import '../../legacy/legacy.css';

const AnalyticsPage = lazy(() => import('../../legacy/AnalyticsPage'));
const ProjectsPage = lazy(() => import('../../legacy/ProjectsPage'));
const SettingsPage = lazy(() => import('../../legacy/settings/SettingsPage'));
const LegacyWorkbook = lazy(() => import('../../legacy/LegacyWorkbook'));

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

/** The running entry's focus template: other windows mirror the entry without it, so it is read once per entry. */
function useEntryTemplate(entryId: string | undefined, known: string | undefined): string | null | undefined {
  const [read, setRead] = useState<{ entryId: string; templateId: string | null } | null>(null);
  useEffect(() => {
    if (!entryId || known) return;
    let live = true;
    localData
      .getActiveTimeEntry()
      .then((e) => live && e?.id === entryId && setRead({ entryId, templateId: e.template_id ?? null }))
      .catch((err: unknown) => console.error('[APP_SHELL] running entry:', err));
    return () => {
      live = false;
    };
  }, [entryId, known]);
  if (known) return known;
  return read && read.entryId === entryId ? read.templateId : undefined;
}

function SessionCard({ onOpen }: { onOpen: () => void }) {
  const t = useTimeTracking();
  const entryTemplate = useEntryTemplate(t.currentEntry?.id, t.currentEntry?.template_id);
  const view = sessionCardView({
    isTracking: t.isTracking,
    entryType: t.currentEntry?.entry_type,
    templateBreakActive: t.templateBreakActive,
    templateId: entryTemplate === undefined ? t.activeTemplateId : entryTemplate,
    focus: readFocusInfo(t.focusSessionInfo),
    sessionSeconds: t.liveSessionSeconds,
    totalSeconds: t.liveTotalSeconds,
    dailyGoalHours: t.dailyGoalHours,
  });
  if (!view.shown) return null;
  return (
    <button type="button" className="legacy-session" aria-label="Current session" onClick={onOpen}>
      <Candle size={30} stage={sidebarCandleStage(t.liveTotalSeconds, t.dailyGoalHours)} lit animate={t.isTracking} />
      <span className="legacy-session-status">{view.status}</span>
      <strong className="legacy-session-time">{sessionTimeText(t.liveSessionSeconds)}</strong>
      <span className="legacy-session-label">{view.label}</span>
      <span className="legacy-session-clock">{typeof view.clock === 'number' ? clockText(view.clock) : view.clock}</span>
      <span className="legacy-progress" role="progressbar" aria-label="Session progress" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(view.progress * 100)}>
        <span style={{ width: `${view.progress * 100}%`, background: view.color }} />
      </span>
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

  const [compose, setCompose] = useState<ComposeIntent | null>(null);
  // The compose intent belongs to the workbook: leaving it drops the intent.
  const navigate = useCallback((to: string) => {
    if (!PAGE_IDS.includes(to)) return;
    if (to !== 'workbook') setCompose(null);
    setPage(to as LegacyPage);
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
      setCompose(intent.page === 'workbook' ? composeIntentOf(payload) : null);
      void emitTo('main', 'dashboard:intent-ack', { id: intent.id }).catch((err: unknown) => console.error('[APP_SHELL] intent ack:', err));
    },
    [handled, navigate],
  );
  useWindowEvent('dashboard:intent', FROM_TRACKER_WINDOW, onIntent);

  // The tracker window names its active project; a project not known here yet is read once more.
  const { syncActiveProject } = t;
  const projectsRef = useRef(t.projects);
  projectsRef.current = t.projects;
  const onActiveProject = useCallback(
    (payload: unknown) => {
      const id = payload && typeof payload === 'object' ? (payload as { projectId?: unknown }).projectId : null;
      if (typeof id !== 'string' || !id) return;
      const found = projectsRef.current.find((p) => p.id === id);
      if (found) return syncActiveProject(found);
      void refreshProjects()
        .then((list) => {
          const again = list.find((p) => p.id === id);
          if (again) syncActiveProject(again);
        })
        .catch((err: unknown) => console.error('[APP_SHELL] projects:', err));
    },
    [refreshProjects, syncActiveProject],
  );
  useWindowEvent('tracking:active-project', FROM_TRACKER_WINDOW, onActiveProject);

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
          {page === 'workbook' && <LegacyWorkbook composeIntent={compose} onHandled={() => setCompose(null)} />}
          {isDevPage(page) && <DevPage root={page} navigate={navigate} />}
        </Suspense>
      </main>
    </div>
  );
}
