// Asking check-ins in the tracker window: the stored schedule per user, the
// prompts in memory, the asks per day, and what an answer does.
import type { TrackerClock } from '../tracker/trackerClock';
import { addDaysToKey, formatDateKey, type TimeFormat } from '../kit/services/timeFormat';
import { newMessageId } from '../kit/notices/widgetMessages';
import {
  ASKS_PER_DAY, checkinQuestion, nextCheckinDue, parseAsks, parseCheckinState, resolveCheckinAnswer,
  type AskOutcome, type AskRecord, type CheckinPrompt, type CheckinState,
} from '../kit/services/checkIns';
import type { RuleRequest } from '../kit/notices/ruleRequest';

export interface CheckinInputs {
  userId: string;
  dateKey: string;
  workSeconds: number;
  intervalMinutes: number;
  entryId: string | null;
  projectId: string | null;
  sessionStartMs: number | null;
  timeFormat: TimeFormat | string;
}

export interface CheckinRunnerDeps {
  clock: TrackerClock;
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> & { keys?: () => string[] };
  send: (req: RuleRequest) => Promise<boolean>;
  cancelWidgetMessage: (id: string) => void;
  /** The note request: true when someone took it. */
  routeNote: (detail: { checkinId: string; projectId: string | null; timeEntryId: string | null; notedAt: string; dateLocal: string }) => boolean;
  openSwitcher: () => void;
  logSkipped: (detail: string, status?: 'skipped' | 'failure') => void;
  chime: () => void;
}

const PROMPTS_KEPT = 4;
const TOAST_MAPPINGS_KEPT = 8;

export function createCheckinRunner(d: CheckinRunnerDeps) {
  let userId: string | null = null;
  let state: CheckinState | null = null;
  let lastWork: number | null = null;
  let prompts: CheckinPrompt[] = [];
  const toastIds = new Map<string, string>();
  let inFlight = false;

  const stateKey = (u: string) => `vantory:check-ins:${u}:note-ask`;
  const asksKey = (u: string, day: string) => `vantory:check-ins:${u}:asks:${day}`;
  const readJson = (key: string): unknown => {
    try {
      return JSON.parse(d.storage.getItem(key) ?? 'null');
    } catch {
      return null;
    }
  };
  const writeJson = (key: string, v: unknown) => {
    try {
      d.storage.setItem(key, JSON.stringify(v));
    } catch {
      // Storage failures are ignored.
    }
  };

  function readAsks(day: string): AskRecord[] {
    return userId ? parseAsks(readJson(asksKey(userId, day)), d.clock.now()) : [];
  }
  function writeAsks(day: string, asks: AskRecord[]) {
    if (userId) writeJson(asksKey(userId, day), asks.slice(-ASKS_PER_DAY));
  }
  function setOutcome(match: (a: AskRecord) => boolean, outcome: AskOutcome, onlyAsked = true) {
    const today = formatDateKey(d.clock.now());
    for (const day of [today, addDaysToKey(today, -1)]) {
      const asks = readAsks(day);
      const hit = asks.find(match);
      if (!hit) continue;
      if (!onlyAsked || hit.outcome === 'asked') hit.outcome = outcome;
      writeAsks(day, asks);
      return;
    }
  }
  function pruneOldAsks(today: string) {
    if (!userId || !d.storage.keys) return;
    const yesterday = addDaysToKey(today, -1);
    const prefix = `vantory:check-ins:${userId}:asks:`;
    for (const key of d.storage.keys()) {
      if (key.startsWith(prefix) && key.slice(prefix.length) < yesterday) d.storage.removeItem(key);
    }
  }

  async function step(i: CheckinInputs): Promise<void> {
    if (inFlight) return;
    if (userId !== i.userId) {
      userId = i.userId;
      state = parseCheckinState(readJson(stateKey(i.userId)));
      lastWork = null;
      prompts = [];
    }
    const now = d.clock.now();
    const r = nextCheckinDue(state, {
      dateKey: i.dateKey, workSeconds: i.workSeconds, intervalSeconds: i.intervalMinutes * 60, nowMs: now,
      sessionStartMs: i.sessionStartMs, lastWorkSeconds: lastWork, dayStartMs: new Date(`${i.dateKey}T00:00:00`).getTime(),
    });
    lastWork = i.workSeconds;
    if (JSON.stringify(r.state) !== JSON.stringify(state)) writeJson(stateKey(i.userId), r.state);
    state = r.state;
    if (!r.fire) return;

    const checkinId = `${i.dateKey}:${Math.round(r.fire.dueAtWorkSeconds)}`;
    const messageId = newMessageId(now);
    const entryId = i.entryId === 'live-entry' ? null : i.entryId;
    const sinceMs = Math.min(r.fire.sinceMs, now);
    const prompt: CheckinPrompt = {
      checkinId, timeEntryId: entryId, projectId: i.projectId, promptedAtIso: new Date(now).toISOString(),
      sinceIso: new Date(sinceMs).toISOString(), dateLocal: formatDateKey(now), expiresAtMs: now + i.intervalMinutes * 60_000,
      answered: false, widgetMessageId: messageId,
    };
    for (const p of prompts) if (!p.answered && p.expiresAtMs < now) p.answered = true;
    prompts = [...prompts, prompt].slice(-PROMPTS_KEPT);
    const day = prompt.dateLocal;
    writeAsks(day, [...readAsks(day), { id: checkinId, askedAtMs: now, sinceMs, outcome: 'asked', expiresAtMs: prompt.expiresAtMs, messageId }]);
    pruneOldAsks(day);

    const question = checkinQuestion(sinceMs, i.timeFormat);
    inFlight = true;
    let shown = false;
    try {
      shown = await d.send({
        ruleId: 'project-checkin',
        template: { title: question, message: 'A few words become a note on your Calendar.', type: 'info', sound: false, actions: [{ id: 'checkin-skip', label: 'Skip' }, { id: 'checkin-note', label: 'Note' }] },
        enabled: true,
        throttleKey: `project-checkin:${checkinId}`,
        throttleIntervalMs: 60_000,
        urgency: 'ambient',
        surfacePolicy: 'widget-first',
        widget: {
          id: messageId, priority: 'check-in', text: question, ttlMs: 120_000, moment: 'check-in',
          actions: [{ id: 'checkin-skip', label: 'Skip' }, { id: 'checkin-switch', label: 'Switch' }, { id: 'checkin-note', label: 'Pin note', tone: 'primary' }],
          checkIn: { sinceMs, entryId, projectId: i.projectId },
          onAction: (actionId) => answer(actionId, 'widget', checkinId, entryId),
          onExpire: () => expire(checkinId),
        },
        onDesktopShown: (notificationId) => {
          toastIds.set(notificationId, checkinId);
          while (toastIds.size > TOAST_MAPPINGS_KEPT) toastIds.delete(toastIds.keys().next().value as string);
        },
      });
    } catch {
      shown = false;
    } finally {
      inFlight = false;
    }
    if (!shown) {
      prompts = prompts.filter((p) => p !== prompt);
      writeAsks(day, readAsks(day).filter((a) => a.id !== checkinId));
      return;
    }
    d.chime();
  }

  /** Handles a check-in action; false when the action is not a check-in's. */
  function answer(actionId: string, surface: 'widget' | 'toast', messageCheckinId: string | null, currentEntryId: string | null): boolean {
    const effect = resolveCheckinAnswer({ actionId, surface, prompts, messageCheckinId, currentTimeEntryId: currentEntryId, nowMs: d.clock.now() });
    if (!effect.handled) return false;
    if (effect.ignored) {
      d.logSkipped(`rule:project-checkin:${effect.ignored}`);
      return true;
    }
    const p = effect.prompt;
    if (effect.openSwitcher) d.openSwitcher();
    if (effect.routeNote) {
      const taken = d.routeNote({ checkinId: p.checkinId, projectId: p.projectId, timeEntryId: p.timeEntryId, notedAt: new Date(d.clock.now()).toISOString(), dateLocal: p.dateLocal });
      if (!taken) d.logSkipped('rule:project-checkin:failed-note-route', 'failure');
    }
    p.answered = true;
    setOutcome((a) => a.id === p.checkinId, effect.outcome);
    if (surface === 'toast') d.cancelWidgetMessage(p.widgetMessageId);
    return true;
  }

  function expire(checkinId: string) {
    const p = prompts.find((x) => x.checkinId === checkinId);
    if (!p || p.answered) return;
    p.answered = true;
    setOutcome((a) => a.id === checkinId, 'missed');
  }

  return {
    step,
    answerWidget: answer,
    /** A desktop notification's action. */
    answerToast(notificationId: string | undefined, actionId: string, currentEntryId: string | null): boolean {
      return answer(actionId, 'toast', (notificationId && toastIds.get(notificationId)) || null, currentEntryId);
    },
    /** Outcomes of messages whose handlers are gone, by message id. */
    lateOutcome(messageId: string, outcome: { kind: 'expire' } | { kind: 'action'; actionId: string }) {
      const value: AskOutcome = outcome.kind === 'expire' ? 'missed' : outcome.actionId === 'checkin-noted' ? 'noted' : 'skipped';
      setOutcome((a) => a.messageId === messageId, value, false);
    },
    /** Check-ins turned off: withdraw every unanswered prompt's message. */
    withdrawAll() {
      for (const p of prompts) if (!p.answered) d.cancelWidgetMessage(p.widgetMessageId);
    },
    prompts: () => prompts.map((p) => ({ ...p })),
    resetUser() {
      userId = null;
    },
  };
}

export type CheckinRunner = ReturnType<typeof createCheckinRunner>;
