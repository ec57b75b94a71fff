// The widget's whole life in the tracker window, mounted on its tracking
// screen: presence, placement, upkeep, rebuilds, the tray's "Show widget" and
// the try-moment exchange. The nudges and app suggestions that speak through
// it run beside it for the window's whole life (Nudges).
import { useEffect, useMemo, useRef } from 'react';
import { openDashboardWindow } from '../../windows/dashboardWindow';
import { CHECKIN_NOTE_REQUEST } from '../../nudges/useNotificationOrchestrator';
import { FROM_BACKEND, FROM_WIDGET, isInsideShell, type Unlisten } from '../../kit/shell';
import { systemClock } from '../../tracker/engine/clock';
import { onEverySecond } from '../../tracker/engine/secondBeat';
import { NOTE_INTENT_LIFETIME_MS } from '../../kit/relay/dashboardIntent';
import { useSteadyTracking } from '../../tracker/trackingContext';
import { useUser } from '../../user/UserProvider';
import { previewMoment } from '../../widget/moments/previewMoment';
import { trySampleContext, tryWeek, weekStartOf, weekStartsSunday, type TryWeek } from './trySample';
import { localData } from '../../kit/data/localData';
import { localDateKey } from '../../nudges/dayRules';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import { readWidgetPrefs, subscribeWidgetPrefs } from '../../widget/protocol/prefs';
import { shellTransport } from '../../widget/protocol/transport';
import { chimeFor, COMPOSITOR_CHANGED, DESKTOP_CHANGED, getWidgetBridge, notePointerOverWidget, watchDesktopChanges } from '../../widget/host/hostServices';
import { createTryMomentHandler } from '../../widget/host/tryMoment';
import { sayWhyNoWidget, takeBackWhyNoWidget } from './noWidgetNotice';
import { shellWidgetOps } from '../../widget/host/windowOps';
import { createWidgetHost } from '../../widget/host/widgetHost';
import { appendWidgetLog } from './widgetLog';
import { prefsChange } from './prefsChange';

const FROM_DASHBOARD = { windows: ['dashboard'] };

/**
 * `trayAsk`: the tray's "Show widget" was clicked and not yet acted on; the tracker window takes the
 * tray's asks from when the shell offers the item, before this host runs, and `takeTrayAsk` clears it.
 */
export function WidgetHost({ active, trayAsk, takeTrayAsk }: { active: boolean; trayAsk: boolean; takeTrayAsk: () => void }) {
  const inShell = isInsideShell();
  const tracking = useSteadyTracking();
  const { currentUser } = useUser();
  const live = useRef({ tracking, currentUser });
  live.current = { tracking, currentUser };

  const host = useMemo(
    () =>
      createWidgetHost({
        clock: systemClock, transport: shellTransport, bridge: getWidgetBridge(), ops: shellWidgetOps, prefs: readWidgetPrefs,
        log: (text) => appendWidgetLog(text), warn: (text, err) => console.warn(text, ...(err === undefined ? [] : [err])),
        // The tray's "Show widget" on a desktop that cannot show it: a notice says why.
        cannotShow: () => void sayWhyNoWidget(),
        canShow: takeBackWhyNoWidget,
        every: onEverySecond,
      }),
    [],
  );

  // Presence and pointer reports from the widget.
  useEffect(() => {
    if (!inShell) return;
    const bridge = getWidgetBridge();
    const releases: Promise<Unlisten>[] = [
      shellTransport.listen(WIDGET_EVENTS.alive, FROM_WIDGET, () => bridge.noteWidgetHeartbeat(Date.now())),
      shellTransport.listen(WIDGET_EVENTS.cursor, FROM_WIDGET, (p) => {
        const c = (p ?? {}) as { inside?: unknown; movedAt?: unknown };
        host.notePointer(c.inside === true);
        if (c.inside === true && typeof c.movedAt === 'number') notePointerOverWidget(c.movedAt);
      }),
      shellTransport.listen(WIDGET_EVENTS.moving, FROM_WIDGET, (p) => {
        const m = (p ?? {}) as { moving?: unknown; until?: unknown };
        host.noteMoving(m.moving === true, typeof m.until === 'number' ? m.until : 0);
      }),
    ];
    return () => releases.forEach((r) => void r.then((u) => u()));
  }, [inShell, host]);

  // Upkeep while the tracking screen shows; leaving it closes the widget. The
  // beat asks the desktop only after a change the shell told of, where it tells.
  useEffect(() => {
    if (!inShell || !active) return;
    void host.upkeep();
    let left = false;
    const changes = shellTransport.listen(DESKTOP_CHANGED, FROM_BACKEND, () => host.noteDesktopChanged());
    void changes
      .then(() => watchDesktopChanges())
      .then((watched) => !left && host.setDesktopWatched(watched))
      .catch(() => undefined);
    host.startBeat();
    const again = () => void host.openMiniWindow();
    window.addEventListener('focus', again);
    window.addEventListener('resize', again);
    const compositor = shellTransport.listen(COMPOSITOR_CHANGED, FROM_BACKEND, (p) =>
      void host.compositorChanged((p as { composited?: unknown } | null)?.composited === true));
    return () => {
      left = true;
      host.stopBeat();
      void changes.then((u) => u());
      window.removeEventListener('focus', again);
      window.removeEventListener('resize', again);
      void compositor.then((u) => u());
      // Leaving the tracking screen (a sign-out) ends the widget with it; the next one starts fresh.
      void host.destroy();
    };
  }, [inShell, active, host]);

  // The tray's "Show widget", once the upkeep above has started.
  useEffect(() => {
    if (!inShell || !active || !trayAsk) return;
    takeTrayAsk();
    void host.showWidgetFromTray();
  }, [inShell, active, trayAsk, takeTrayAsk, host]);

  // Preference changes: off closes, on opens (at once only while this window is
  // hidden), a new side re-places after 1.5 s.
  useEffect(() => {
    if (!inShell || !active) return;
    let last = readWidgetPrefs();
    let sideTimer: ReturnType<typeof setTimeout> | null = null;
    const off = subscribeWidgetPrefs((prefs) => {
      const change = prefsChange(last, prefs, document.visibilityState === 'visible');
      if (change.close) void host.closeMiniWindow();
      if (change.open) void host.openMiniWindow();
      if (change.replace) {
        if (sideTimer) clearTimeout(sideTimer);
        sideTimer = setTimeout(() => void host.replaceForSide(), 1_500);
      }
      host.keepBeat();
      last = prefs;
    }, shellTransport);
    return () => {
      off();
      if (sideTimer) clearTimeout(sideTimer);
    };
  }, [inShell, active, host]);

  // A page tries a moment on the real widget.
  useEffect(() => {
    if (!inShell || !active) return;
    const handle = createTryMomentHandler({
      clock: systemClock, transport: shellTransport, bridge: getWidgetBridge(), prefs: readWidgetPrefs,
      rebuildWidget: () => host.showWidgetFromTray(),
      compositorMissing: () => host.compositorMissing(),
      log: (text) => appendWidgetLog(text),
      chime: (moment) => chimeFor(moment, live.current.currentUser?.play_sounds, { ignoreSpacing: true }),
      sample: async (moment) => {
        const t = live.current.tracking.readLive();
        const profile = (live.current.currentUser ?? null) as Record<string, unknown> | null;
        const now = new Date();
        // "week" speaks of this week so far: its stored entries, with today's live total.
        let week: TryWeek | null = null;
        if (moment === 'week') {
          const start = weekStartOf(now, weekStartsSunday(profile?.first_day_of_week));
          const entries = await localData.getTimeEntriesRange(localDateKey(start), localDateKey(now)).catch(() => null);
          week = entries ? tryWeek(entries, t.liveTotalSeconds, now, profile?.first_day_of_week) : null;
        }
        return previewMoment(moment, trySampleContext(t, profile, now.getTime(), week));
      },
    });
    const release = shellTransport.listen(WIDGET_EVENTS.tryMoment, FROM_DASHBOARD, (p) => void handle(p));
    return () => void release.then((u) => u());
  }, [inShell, active, host]);

  // A check-in answered "Note" opens the workbook on the dashboard.
  useEffect(() => {
    if (!inShell) return;
    const onNote = (e: Event) => {
      const d = (e as CustomEvent).detail as { checkinId: string; projectId: string | null; timeEntryId: string | null; notedAt: string; dateLocal: string };
      e.preventDefault();
      void openDashboardWindow('workbook', {
        id: d.checkinId, kind: 'checkin-note', page: 'workbook', expiresAt: Date.now() + NOTE_INTENT_LIFETIME_MS,
        note: { source: 'check_in', notedAt: d.notedAt, dateLocal: d.dateLocal, projectId: d.projectId ?? '', timeEntryId: d.timeEntryId ?? '' },
      });
    };
    window.addEventListener(CHECKIN_NOTE_REQUEST, onNote);
    return () => window.removeEventListener(CHECKIN_NOTE_REQUEST, onNote);
  }, [inShell]);

  return null;
}
