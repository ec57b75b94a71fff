// The tracking debugger's figures: clock texts, entry durations and the
// controller's recent activity events.
import type { RecentActivityEvent } from '../../tracker/trackingContext';

export const ACTIVITY_EVENTS_SHOWN = 12;

const whole = (n: number) => Math.max(0, Math.floor(Number.isFinite(n) ? n : 0));

/** "01:02:03". */
export function hms(seconds: number): string {
  const s = whole(seconds);
  const p = (n: number) => String(n).padStart(2, '0');
  return `${p(Math.floor(s / 3600))}:${p(Math.floor((s % 3600) / 60))}:${p(s % 60)}`;
}

/** "1h 0m 5s", "2m 0s", "7s": hours, minutes and seconds with the leading zero units dropped. */
export function unitDuration(seconds: number): string {
  const s = whole(seconds);
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  if (h > 0) return `${h}h ${m}m ${s % 60}s`;
  if (m > 0) return `${m}m ${s % 60}s`;
  return `${s % 60}s`;
}

/** "12s ago" from an instant in milliseconds; two dashes without one. */
export function ageText(atMs: number | null | undefined, nowMs: number): string {
  if (atMs == null || !Number.isFinite(atMs) || atMs <= 0) return '--';
  return `${whole((nowMs - atMs) / 1000)}s ago`;
}

export const clockAt = (atMs: number | null | undefined) => (atMs != null && Number.isFinite(atMs) && atMs > 0 ? new Date(atMs).toLocaleTimeString() : '--');

export interface ActivityEventRow {
  key: string;
  type: string;
  label: string;
  time: string;
  age: string;
}

/** The newest twelve events, newest first. */
export function activityEventRows(events: readonly RecentActivityEvent[], nowMs: number): ActivityEventRow[] {
  return [...events]
    .sort((a, b) => b.timestamp - a.timestamp)
    .slice(0, ACTIVITY_EVENTS_SHOWN)
    .map((e, i) => ({ key: `${e.timestamp}-${i}`, type: e.type, label: e.label, time: clockAt(e.timestamp), age: ageText(e.timestamp, nowMs) }));
}

/** Seconds of the switch cooldown still to run, never below 0. */
export const cooldownLeft = (lastSwitchAt: number | null, nowMs: number, cooldownSeconds: number) =>
  lastSwitchAt ? Math.max(0, cooldownSeconds - Math.floor((nowMs - lastSwitchAt) / 1000)) : 0;
