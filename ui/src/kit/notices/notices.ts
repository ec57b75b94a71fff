// In-app notices (idle return, auto-start) waiting for the popup and the widget
// to show them. A small store: the newest first, each until its lifetime ends.
import { useSyncExternalStore } from 'react';

export interface NoticeAction {
  id: string;
  label: string;
}

export interface Notice {
  id: string;
  priority: string;
  /** A heading above the text (the notices of the nudge rules carry one). */
  title?: string;
  text: string;
  actions: NoticeAction[];
  ttlMs: number;
  moment: string;
  postedAtMs?: number;
}

let notices: readonly Notice[] = [];
const listeners = new Set<() => void>();

function set(next: readonly Notice[]) {
  notices = next;
  for (const l of [...listeners]) l();
}

export function pushNotice(n: Notice, nowMs = Date.now()): void {
  set([{ ...n, postedAtMs: nowMs }, ...notices.filter((x) => x.id !== n.id)]);
}

export function withdrawNotice(id: string): void {
  if (notices.some((n) => n.id === id)) set(notices.filter((n) => n.id !== id));
}

/** The notices still alive at `nowMs`. */
export function liveNotices(nowMs = Date.now()): readonly Notice[] {
  return notices.filter((n) => (n.postedAtMs ?? nowMs) + n.ttlMs > nowMs);
}

const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => listeners.delete(l);
};
const snapshot = () => notices;

export const useNotices = () => useSyncExternalStore(subscribe, snapshot, snapshot);
