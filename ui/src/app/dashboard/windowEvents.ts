// The cross-window events the dashboard window answers, taken only from the tracker window "main".
import { useEffect, useRef } from 'react';
import { emitTo, isInsideShell } from '../../kit/shell';
import { listenFrom, type SenderRule } from '../../kit/shell/senders';
import { parseDashboardIntent } from '../../kit/relay/intents';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { resolveDashboardRoute } from '../../kit/nav/routes';
import type { DrawerRequest } from '../../kit/nav/drawerRequest';

export const FROM_MAIN: SenderRule = { windows: ['main'] };

export interface WindowEventHandlers {
  navigate: (route: string) => void;
  openSettings: (tab: string) => void;
  openDrawer: (request: DrawerRequest) => void;
  source: Pick<TrackingSource, 'refreshProjects' | 'syncActiveProject' | 'get'>;
  applyLayout?: () => Promise<void>;
}

export function useDashboardWindowEvents(handlers: WindowEventHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    if (!isInsideShell()) return;
    let alive = true;
    const releases: (() => void)[] = [];
    const handled = new Set<string>();
    const h = () => latest.current;
    h()
      .applyLayout?.()
      .catch((err) => console.error('[NEW_LOOK] Unable to apply the dashboard window layout:', err));
    void h().source.refreshProjects().catch(() => {});
    const keep = (name: string, p: Promise<() => void>) =>
      p.then(
        (release) => (alive ? releases.push(release) : release()),
        (err) => console.error(`[NEW_LOOK] ${name} listener failed`, err),
      );
    void keep(
      'dashboard:navigate',
      listenFrom('dashboard:navigate', FROM_MAIN, (payload) => {
        if (typeof payload !== 'string' || !payload) return;
        const resolved = resolveDashboardRoute(payload);
        h().navigate(payload);
        if (resolved.settingsTab) h().openSettings(resolved.settingsTab);
      }),
    );
    void keep(
      'dashboard:intent',
      listenFrom('dashboard:intent', FROM_MAIN, (payload) => {
        const intent = parseDashboardIntent(payload, Date.now(), handled);
        if (!intent) return;
        handled.add(intent.id);
        h().navigate(intent.page === 'workbook' ? 'workbook' : (intent.page ?? 'calendar'));
        h().openDrawer(intent.kind === 'checkin-note' ? { kind: 'note', value: intent } : { kind: 'note' });
        emitTo('main', 'dashboard:intent-ack', { id: intent.id }).catch(() => {});
      }),
    ).then(() => {
      if (alive) emitTo('main', 'dashboard:intent-pull', null).catch(() => {});
    }, () => {});
    void keep(
      'tracking:active-project',
      listenFrom('tracking:active-project', FROM_MAIN, (payload) => {
        const id = payload && typeof payload === 'object' ? (payload as { projectId?: unknown }).projectId : null;
        if (typeof id !== 'string' || !id) return;
        const find = () => h().source.get().projects.find((p) => p.id === id);
        const found = find();
        if (found) {
          h().source.syncActiveProject(found);
          return;
        }
        void h()
          .source.refreshProjects()
          .then(
            () => {
              const again = find();
              if (again) h().source.syncActiveProject(again);
            },
            () => {},
          );
      }),
    );
    return () => {
      alive = false;
      releases.forEach((r) => r());
    };
  }, []);
}
