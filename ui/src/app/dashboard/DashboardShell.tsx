// The dashboard's frame: top bar, rail, one page at a time, the drawer, the
// palette, the settings dialog and the toast.
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useUser } from '../../user/UserProvider';
import { prefersReducedMotion } from '../../kit/data/dashboardFormat';
import { prefetchHomeReads } from '../../kit/data/hooks';
import { say } from '../../kit/data/dashboardActions';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { isSampleDataRoute, resolveDashboardRoute, routeRoot } from '../../kit/nav/routes';
import { CommandPalette } from './CommandPalette';
import { DashboardDrawer } from './drawer/DashboardDrawer';
import { DashboardTopBar } from './DashboardTopBar';
import { NEWLOOK_NAVIGATE, NEWLOOK_OPEN_DRAWER, NEWLOOK_OPEN_SETTINGS, type DrawerRequest, type PageProps } from '../../kit/nav/drawerRequest';
import { NavigationRail } from './NavigationRail';
import { pageFor, preloadPage, preloadPages } from './pages';
import { DevPage, isDevPage } from '../../dev/DevPage';
import { LeaderboardAutoSubmit } from '../../leaderboard/LeaderboardAutoSubmit';
import { useRailState } from './railState';
import { useSampleDataFlag } from '../../kit/nav/sampleData';
import { applyThemeChoice, useDocumentTheme } from '../../kit/controls/theme';
import { markStart } from './marks';
import { raiseOnModal } from './modalRaise';
import { ToastView } from './ToastView';
import { detectPlatform } from '../../kit/services/platform';
import { isCustomFrameEnabled } from '../../kit/services/windowChrome';
import { useDashboardWindowEvents } from './windowEvents';
import { useUpdatesReadWhileOpen } from './updatesRead';
import { useWhatsNewVersion } from './whatsNew';

// The settings load on first use.
const SettingsModal = lazy(() => import('../../settings/SettingsModal'));

const PRELOAD_AFTER_MS = 400;

const afterFrame = (fn: () => void) => requestAnimationFrame(() => fn());

export function DashboardShell({ initialRoute, source, applyLayout }: { initialRoute: string; source: TrackingSource; applyLayout?: () => Promise<void> }) {
  const [route, setRoute] = useState(() => {
    const first = resolveDashboardRoute(initialRoute).route;
    // A window opened on the home page asks for the page's code, then starts the page's
    // reads before the frame's own (the rail's read of today is then a part of the
    // page's): they run while the code loads.
    if (routeRoot(first) === 'dashboard') {
      preloadPage('dashboard').catch(() => {});
      prefetchHomeReads();
    }
    return first;
  });
  const [navCount, setNavCount] = useState(0);
  const [scrolled, setScrolled] = useState(false);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [drawer, setDrawer] = useState<DrawerRequest | null>(null);
  const [closing, setClosing] = useState(false);
  const [settings, setSettings] = useState<{ mounted: boolean; open: boolean; tab: string }>({ mounted: false, open: false, tab: 'general' });
  const rail = useRailState();
  const theme = useDocumentTheme();
  const { currentUser, updateUserData } = useUser();
  const page = useRef<HTMLDivElement>(null);
  const drawerFocus = useRef<Element | null>(null);
  // Focus goes back to the drawer's opener once the drawer has left the document: while the
  // modal dialog is still in it the rest of the page is inert and cannot take focus (a frame
  // callback could run before the render that removes it, on a busy machine).
  const focusBack = useRef(false);
  useEffect(() => {
    if (drawer || !focusBack.current) return;
    focusBack.current = false;
    const el = drawerFocus.current as HTMLElement | null;
    if (el?.isConnected) el.focus();
  }, [drawer]);
  const settingsFocus = useRef<Element | null>(null);
  const closeTimer = useRef<number | undefined>(undefined);
  const routeRef = useRef(route);
  routeRef.current = route;
  const version = useWhatsNewVersion();
  useUpdatesReadWhileOpen(drawer?.kind === 'notifications', version);

  const openSettings = useCallback((tab: unknown = 'general') => {
    settingsFocus.current = document.activeElement;
    setSettings({ mounted: true, open: true, tab: typeof tab === 'string' && tab ? tab : 'general' });
  }, []);

  // A window opened on a settings page opens the dialog on that tab.
  const [initialSettings] = useState(() => resolveDashboardRoute(initialRoute).settingsTab);
  useEffect(() => {
    if (initialSettings) openSettings(initialSettings);
  }, [initialSettings, openSettings]);

  const navigate = useCallback(
    (text: string, options: { replace?: boolean } = {}) => {
      const resolved = resolveDashboardRoute(text);
      if (options.replace && routeRoot(resolved.route) === routeRoot(routeRef.current)) {
        setRoute(resolved.route);
      } else {
        setRoute(resolved.route);
        setNavCount((n) => n + 1);
        setScrolled(false);
        page.current?.scrollTo?.({ top: 0 });
      }
      if (resolved.settingsTab) openSettings(resolved.settingsTab);
    },
    [openSettings],
  );

  const closeDrawer = useCallback(() => {
    if (closeTimer.current !== undefined) return;
    const finish = () => {
      closeTimer.current = undefined;
      focusBack.current = true;
      setDrawer(null);
      setClosing(false);
    };
    if (prefersReducedMotion()) {
      closeTimer.current = 0;
      finish();
      return;
    }
    setClosing(true);
    closeTimer.current = window.setTimeout(finish, 200);
  }, []);

  const openDrawer = useCallback(
    (request: DrawerRequest) => {
      if (request.kind === 'projects') {
        const id = request.value && typeof request.value === 'object' ? (request.value as { id?: string }).id : undefined;
        navigate(id ? `projects/${id}` : 'projects');
        return;
      }
      if (closeTimer.current) window.clearTimeout(closeTimer.current);
      closeTimer.current = undefined;
      if (!drawer) drawerFocus.current = document.activeElement;
      setClosing(false);
      setDrawer(request);
    },
    [navigate, drawer],
  );

  const changeTheme = useCallback(
    (next: 'light' | 'dark') =>
      void applyThemeChoice(next, async (t) => {
        if (currentUser?.id) await updateUserData(currentUser.id, { theme: t });
      }),
    [currentUser, updateUserData],
  );

  useEffect(() => markStart('dashboard:shell'), []);

  // Once the first page is up, the other pages' code loads in the background.
  useEffect(() => {
    const timer = window.setTimeout(() => void preloadPages().then(() => markStart('dashboard:pages')), PRELOAD_AFTER_MS);
    return () => window.clearTimeout(timer);
  }, []);

  // In-document events, for the shell's whole life.
  const handlers = useRef({ navigate, openDrawer, openSettings });
  handlers.current = { navigate, openDrawer, openSettings };
  useEffect(() => {
    const onNavigate = (e: Event) => {
      const d = (e as CustomEvent).detail;
      if (typeof d === 'string') handlers.current.navigate(d);
      else if (d && typeof d === 'object' && typeof d.route === 'string') handlers.current.navigate(d.route, { replace: !!d.replace });
    };
    const onSettings = (e: Event) => handlers.current.openSettings((e as CustomEvent).detail || 'general');
    const onDrawer = (e: Event) => {
      const d = (e as CustomEvent).detail;
      if (d && typeof d.kind === 'string') handlers.current.openDrawer(d);
    };
    window.addEventListener(NEWLOOK_NAVIGATE, onNavigate);
    window.addEventListener(NEWLOOK_OPEN_SETTINGS, onSettings);
    window.addEventListener(NEWLOOK_OPEN_DRAWER, onDrawer);
    return () => {
      window.removeEventListener(NEWLOOK_NAVIGATE, onNavigate);
      window.removeEventListener(NEWLOOK_OPEN_SETTINGS, onSettings);
      window.removeEventListener(NEWLOOK_OPEN_DRAWER, onDrawer);
    };
  }, []);

  // Ctrl+K toggles the palette unless a modal dialog (drawer, settings) is open.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || e.key.toLowerCase() !== 'k') return;
      e.preventDefault();
      if (document.querySelector('dialog[open]')) return;
      setPaletteOpen((o) => !o);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // A modal dialog (settings, a confirmation, the drawer, the palette) takes the window to the front.
  useEffect(() => raiseOnModal(), []);

  useDashboardWindowEvents({ navigate, openSettings, openDrawer, source, applyLayout });

  const pageProps: PageProps = useMemo(() => ({ route, navigate, openDrawer, openSettings, say }), [route, navigate, openDrawer, openSettings]);
  const root = routeRoot(route);
  const Page = pageFor(root);
  const sampleFlag = useSampleDataFlag();
  const sample = sampleFlag ?? isSampleDataRoute(route);
  return (
    <div className={['nl-shell', rail.expanded ? 'is-rail-expanded' : 'is-rail-collapsed', rail.first ? 'is-rail-first' : '', scrolled ? 'is-scrolled' : '', sample ? 'is-sample-data' : ''].filter(Boolean).join(' ')}>
      <a
        className="nl-skip-link"
        href="#page-content"
        onClick={(e) => {
          e.preventDefault();
          page.current?.focus();
        }}
      >
        Skip to content
      </a>
      <DashboardTopBar
        rail={rail.expanded}
        toggleRail={rail.toggle}
        theme={theme}
        changeTheme={changeTheme}
        openPalette={() => setPaletteOpen(true)}
        openNotifications={() => openDrawer({ kind: 'notifications' })}
        mac={document.documentElement.classList.contains('platform-macos')}
        showWindowControls={isCustomFrameEnabled(detectPlatform())}
      />
      <div className="nl-body">
        <NavigationRail expanded={rail.expanded} root={root} navigate={navigate} openSettings={openSettings} openSession={(record) => openDrawer({ kind: 'session', value: record })} />
        <main className="nl-page-card" data-route={route}>
          <div id="page-content" tabIndex={-1} className={['nl-page-content', navCount === 0 ? 'is-first' : ''].filter(Boolean).join(' ')} ref={page} onScroll={(e) => setScrolled(e.currentTarget.scrollTop > 8)}>
            {isDevPage(root) ? (
              <DevPage key={navCount} root={root} navigate={navigate} />
            ) : (
              <Suspense fallback={null}>
                <Page key={navCount} {...pageProps} />
              </Suspense>
            )}
            <footer className="nl-page-footer">
              <span>Stored on your device</span>
              {sample ? <span className="nl-sample-note">Design preview · Sample data</span> : null}
            </footer>
          </div>
        </main>
      </div>
      {drawer ? <DashboardDrawer data={drawer} close={closeDrawer} closing={closing} say={say} /> : null}
      <CommandPalette
        open={paletteOpen}
        onClose={() => setPaletteOpen(false)}
        navigate={navigate}
        openNote={() => openDrawer({ kind: 'note' })}
        changeTheme={changeTheme}
        theme={theme}
        openSettings={openSettings}
      />
      {settings.mounted ? (
        <Suspense fallback={null}>
          <SettingsModal
            open={settings.open}
            initialTab={settings.tab}
            onClose={() => {
              setSettings((s) => ({ ...s, open: false }));
              afterFrame(() => (settingsFocus.current as HTMLElement | null)?.focus?.());
            }}
          />
        </Suspense>
      ) : null}
      <ToastView />
      <LeaderboardAutoSubmit />
    </div>
  );
}
