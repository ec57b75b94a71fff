// The ambient coach lines of the tracker window: an hour of focus, a break
// started while the window is behind, a break almost over. Widget only, within
// an hourly budget; a line the budget refuses leaves its trigger as it was, so
// it is tried again at the next reading.
import type { TrackerClock } from '../tracker/trackerClock';
import { momentText, shortProject } from '../kit/candle/momentText';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import { coachAllows } from './smartReminders';

export interface CoachReading {
  userId: string | null;
  /** Coach lines on: the coach and notification switches, inside the desktop shell. */
  allowed: boolean;
  tracking: boolean;
  active: boolean;
  /** The break session: a focus break or a break entry. */
  onBreak: boolean;
  frontmost: boolean;
  entryId: string | null;
  sessionSeconds: number;
  project: string | null | undefined;
  /** The focus session is in its break, with this many seconds left. */
  focusBreak: boolean;
  breakCountdown: number | null;
}

type CoachKind = 'session-hour' | 'break-left' | 'break-started';

const HOUR_MS = 3_600_000;

export function createCoachMoments({ clock, send, variant }: { clock: TrackerClock; send: (req: RuleRequest) => Promise<boolean>; variant: (kind: string) => number }) {
  let userId: string | null | undefined;
  let entry: { id: string; hours: number } | null = null;
  let wasOnBreak: boolean | null = null;
  let wasFocusBreak = false;
  let blocks = 0;
  let block: { key: string; largest: number; fired: boolean } | null = null;
  let delivered: number[] = [];

  function reset(user: string | null) {
    userId = user;
    entry = null;
    wasOnBreak = null;
    wasFocusBreak = false;
    block = null;
    delivered = [];
  }

  /** Sends the line when coach lines are on and the budget allows; false when the budget refused. */
  function offer(r: CoachReading, kind: CoachKind, req: () => RuleRequest): boolean {
    if (!r.allowed) return true;
    const now = clock.now();
    delivered = delivered.filter((t) => now - t < HOUR_MS);
    if (!coachAllows(delivered, now, kind)) return false;
    // Counted at once so that a second line cannot pass while this one is on its way.
    delivered.push(now);
    void send(req()).then((ok) => {
      if (!ok) delivered = delivered.filter((t) => t !== now);
    }, () => {
      delivered = delivered.filter((t) => t !== now);
    });
    return true;
  }

  const line = (ruleId: string, throttleKey: string, throttleIntervalMs: number, text: string): RuleRequest => ({
    ruleId, template: NotificationTemplates.FOCUS_SESSION_COMPLETE(), enabled: true, throttleKey, throttleIntervalMs, surfacePolicy: 'widget-only',
    widget: { priority: 'coach', text, ttlMs: 8_000 },
  });

  function sessionHour(r: CoachReading) {
    if (!r.tracking || !r.entryId) {
      entry = null;
      return;
    }
    const hours = Math.floor(Math.max(0, r.sessionSeconds) / 3600);
    if (!entry || entry.id !== r.entryId) {
      entry = { id: r.entryId, hours };
      return;
    }
    if (hours <= entry.hours || r.onBreak || !r.active) return;
    const id = r.entryId;
    if (offer(r, 'session-hour', () => line('coach-session-hour', `coach-session-hour:${id}:${hours}`, 3_300_000,
      momentText('session-hour', { hours, project: shortProject(r.project, 'this project') }, variant('session-hour'))))) entry = { id, hours };
  }

  function breakLeft(r: CoachReading) {
    if (r.focusBreak && !wasFocusBreak) block = { key: `break-${++blocks}`, largest: 0, fired: false };
    wasFocusBreak = r.focusBreak;
    if (!r.focusBreak || !block || r.breakCountdown === null) return;
    const left = r.breakCountdown;
    block.largest = Math.max(block.largest, left);
    if (block.fired || block.largest < 240 || left > 120 || left <= 45) return;
    const b = block;
    const minutesLeft = Math.max(1, Math.round(left / 60));
    if (offer(r, 'break-left', () => line('coach-break-left', `coach-break-left:${b.key}`, 60_000, momentText('break-left', { minutesLeft }, variant('break-left'))))) b.fired = true;
  }

  function breakStarted(r: CoachReading) {
    const started = wasOnBreak === false && r.onBreak;
    if (wasOnBreak === null || !started || r.frontmost) {
      wasOnBreak = r.onBreak;
      return;
    }
    if (offer(r, 'break-started', () => line('coach-break-started', 'coach-break-started', 60_000, momentText('break-started', {}, variant('break-started'))))) wasOnBreak = true;
  }

  return {
    step(r: CoachReading): void {
      if (r.userId !== userId) reset(r.userId);
      if (!r.userId) return;
      sessionHour(r);
      breakLeft(r);
      breakStarted(r);
    },
    /** Delivery times inside the last hour (for the budget). */
    deliveredInLastHour: () => delivered.filter((t) => clock.now() - t < HOUR_MS).length,
  };
}
