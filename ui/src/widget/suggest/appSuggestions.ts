// The app-suggestion engine of the tracker window: every tick it samples the
// foreground app while tracking; after three minutes in an app that history
// ties to another project, the candle asks whether to switch. The clock, the
// foreground, the store and the widget come in as dependencies.
import type { AppProjectAffinity } from '../../kit/data/records';
import type { TrackerClock } from '../../tracker/trackerClock';
import { cutText, momentText, shortApp } from '../../kit/candle/momentText';
import type { OutgoingMessage, SendResult, WidgetHandlers } from '../../kit/notices/widgetMessages';
import type { SuggestPrefs } from './suggestPrefs';
import { createAffinityCache, decideSuggestion, stepStreak, suggestAppName, SUGGEST, type Streak } from './suggestRules';

export interface SuggestContext {
  /** The tracker window in the shell, app tracking allowed and the local switch on. */
  enabled: boolean;
  tracking: boolean;
  userId: string | null;
  activeProjectId: string | null;
  runningEntryId: string | null;
  runningProjectId: string | null;
  status: string;
  /** Notifications off, or inside the do-not-disturb window. */
  quiet: boolean;
  projects: { id: string; name: string; status: string }[];
  mutationInFlight: boolean;
}

export interface SuggestDeps {
  clock: TrackerClock;
  context: () => SuggestContext;
  prefs: () => SuggestPrefs;
  foreground: () => Promise<{ app_name?: string | null } | null>;
  affinity: (q: { appName: string; currentProjectId: string | null; excludeTimeEntryId: string | null; lookbackDays: number }) => Promise<AppProjectAffinity>;
  send: (message: OutgoingMessage, handlers: WidgetHandlers) => Promise<SendResult>;
  withdraw: (id: string) => void;
  /** Makes the project the active one (the provider switches the running entry). */
  switchTo: (projectId: string) => Promise<void>;
}

const projectKeyOf = (c: SuggestContext) => c.activeProjectId ?? c.runningProjectId ?? null;

export function createAppSuggestions(d: SuggestDeps) {
  const cache = createAffinityCache(() => d.clock.now());
  let streak: Streak | null = null;
  let lastSampleAt: number | null = null;
  let ticking = false;
  let pending: { id: string | null; app: string; projectId: string; fromKey: string | null } | null = null;
  let pendingSwitch: { target: string; fromKey: string | null; at: number } | null = null;
  let recentlyLeft = new Map<string, number>();
  let userId: string | null = null;

  const withdrawPending = () => {
    if (pending?.id) d.withdraw(pending.id);
    pending = null;
  };

  function noteContext(c: SuggestContext, now: number) {
    if (c.userId !== userId) {
      userId = c.userId;
      cache.clear();
      streak = null;
      lastSampleAt = null;
      recentlyLeft = new Map();
      pendingSwitch = null;
      withdrawPending();
    }
    if (pendingSwitch && now - pendingSwitch.at > SUGGEST.switchWaitMs) pendingSwitch = null;
    if (pendingSwitch && c.tracking && projectKeyOf(c) === pendingSwitch.target) {
      if (pendingSwitch.fromKey) recentlyLeft.set(pendingSwitch.fromKey, now);
      pendingSwitch = null;
    }
    if (pending && (!c.enabled || !c.tracking || projectKeyOf(c) !== pending.fromKey)) withdrawPending();
  }

  async function answer(actionId: string, s: { app: string; projectId: string; fromKey: string | null }) {
    pending = null;
    const now = d.clock.now();
    if (actionId === 'suggest-not-now') return d.prefs().snooze(s.app, s.projectId, now);
    if (actionId === 'suggest-mute') {
      d.prefs().mute(s.app);
      return cache.dropApp(s.app);
    }
    if (actionId !== 'suggest-switch') return;
    const c = d.context();
    if (c.mutationInFlight || !c.projects.some((p) => p.id === s.projectId && p.status === 'active')) return;
    try {
      await d.switchTo(s.projectId);
      pendingSwitch = { target: s.projectId, fromKey: s.fromKey, at: d.clock.now() };
    } catch {
      // The suggestion just ends.
    }
  }

  async function tick(): Promise<void> {
    if (ticking) return;
    ticking = true;
    try {
      const now = d.clock.now();
      const c = d.context();
      noteContext(c, now);
      if (!c.enabled || !c.tracking || !c.userId) {
        streak = null;
        return withdrawPending();
      }
      if (pending || (lastSampleAt !== null && now - lastSampleAt < SUGGEST.sampleEveryMs)) return;
      lastSampleAt = now;
      const key = projectKeyOf(c);
      const fg = await d.foreground();
      const app = suggestAppName(fg?.app_name);
      streak = stepStreak(streak, { app, projectKey: key, status: c.status, nowMs: now });
      if (!streak || !app || streak.dwellMs < SUGGEST.dwellMs) return;
      const prefs = d.prefs();
      const lastShown = prefs.lastShownAt();
      if (prefs.isMuted(app) || (lastShown !== null && now - lastShown < SUGGEST.cooldownMs) || c.quiet) return;

      let affinity = cache.get(app, key);
      if (!affinity) {
        affinity = await d.affinity({ appName: app, currentProjectId: key, excludeTimeEntryId: c.runningEntryId, lookbackDays: SUGGEST.lookbackDays });
        cache.put(app, key, affinity);
      }
      const after = d.context();
      if (!after.tracking || projectKeyOf(after) !== key) return;

      const at = d.clock.now();
      const decision = decideSuggestion({
        app, affinity, muted: prefs.isMuted(app), inCooldown: lastShown !== null && at - lastShown < SUGGEST.cooldownMs,
        runningProjectId: after.runningProjectId, activeProjectId: after.activeProjectId,
        isActiveProject: (id) => after.projects.some((p) => p.id === id && p.status === 'active'),
        isSnoozed: (id) => prefs.isSnoozed(app, id, at), leftAtMs: (id) => recentlyLeft.get(id) ?? null, nowMs: at,
      });
      if (!decision.suggest) return;
      const project = after.projects.find((p) => p.id === decision.projectId);
      const s = { id: null as string | null, app, projectId: decision.projectId, fromKey: key };
      pending = s;
      const result = await d.send(
        {
          priority: 'app-suggest', moment: 'app-suggest', ttlMs: SUGGEST.ttlMs,
          text: momentText('app-suggest', { app: shortApp(app), project: cutText(project?.name, 16) }),
          actions: [{ id: 'suggest-switch', label: 'Switch', tone: 'primary' }, { id: 'suggest-not-now', label: 'Not now' }, { id: 'suggest-mute', label: 'Mute' }],
        },
        { onAction: (id) => void answer(id, s), onExpire: () => pending === s && (pending = null) },
      );
      if (pending !== s) {
        if (result.delivered) d.withdraw(result.id);
        return;
      }
      if (!result.delivered) {
        pending = null;
        return;
      }
      s.id = result.id;
      prefs.noteShown(d.clock.now());
      streak = null;
    } catch {
      // The next tick tries again.
    } finally {
      ticking = false;
    }
  }

  return {
    tick,
    dispose: withdrawPending,
    /** For tests and the log: the dwell so far and whether a suggestion waits. */
    peek: () => ({ dwellMs: streak?.dwellMs ?? 0, pending: pending !== null, cached: cache.size() }),
  };
}
