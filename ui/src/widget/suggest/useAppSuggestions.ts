// Mounts the app-suggestion engine in the tracker window for the window's life;
// it ticks every five seconds and speaks through the widget (only while tracking).
import { useEffect, useRef } from 'react';
import { localData } from '../../kit/data/localData';
import { isWithinQuietHours } from '../../kit/notices/delivery';
import { isLocalToggleOn } from '../../kit/services/localToggles';
import { systemClock } from '../../tracker/trackerClock';
import { useSteadyTracking } from '../../tracker/trackingContext';
import { useUser } from '../../user/UserProvider';
import { getWidgetBridge } from '../host/hostServices';
import { createAppSuggestions, type SuggestContext } from './appSuggestions';
import { suggestPrefsFor } from './suggestPrefs';
import { SUGGEST } from './suggestRules';

const on = (v: unknown, fallback: boolean) => (v === undefined || v === null ? fallback : v === true || v === 1 || v === '1' || v === 'true');

export function useAppSuggestions({ active }: { active: boolean }) {
  // What it reads changes with the entry, not with the second.
  const tracking = useSteadyTracking();
  const { currentUser } = useUser();
  const live = useRef({ tracking, currentUser });
  live.current = { tracking, currentUser };

  useEffect(() => {
    if (!active) return;
    const context = (): SuggestContext => {
      const { tracking: t, currentUser: u } = live.current;
      const running = t.currentEntry && t.currentEntry.id !== 'live-entry' ? t.currentEntry : null;
      const notificationsOn = on(u?.notifications_enabled, true);
      const quiet = !notificationsOn || isWithinQuietHours({ enabled: on(u?.dnd_enabled, false), start: String(u?.dnd_start ?? '22:00'), end: String(u?.dnd_end ?? '07:00') });
      return {
        enabled: on(u?.app_tracking_allowed, true) && isLocalToggleOn('app-suggestions-enabled'),
        tracking: t.isTracking, userId: u?.id ? String(u.id) : null, activeProjectId: t.activeProject?.id ?? null,
        runningEntryId: running?.id ?? null, runningProjectId: t.currentEntry?.project_id ?? null, status: t.activityStatus, quiet,
        projects: t.projects.map((p) => ({ id: p.id, name: p.name, status: p.status ?? 'active' })), mutationInFlight: t.isTrackingMutationInFlight(),
      };
    };
    const bridge = getWidgetBridge();
    const engine = createAppSuggestions({
      clock: systemClock, context,
      prefs: () => suggestPrefsFor(context().userId, typeof localStorage === 'undefined' ? null : localStorage),
      foreground: () => localData.getActiveAppWindow() as Promise<{ app_name?: string | null } | null>,
      affinity: (q) => localData.getAppProjectAffinity(q),
      send: (message, handlers) => bridge.sendWidgetMessage(message, handlers),
      withdraw: (id) => bridge.cancelWidgetMessage(id),
      switchTo: async (id) => {
        const project = live.current.tracking.projects.find((p) => p.id === id);
        if (project) await live.current.tracking.setActiveProject(project);
      },
    });
    const timer = setInterval(() => void engine.tick(), SUGGEST.tickMs);
    return () => {
      clearInterval(timer);
      engine.dispose();
    };
  }, [active]);
}
