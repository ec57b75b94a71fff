// Tells the tracker window that the dashboard has painted: fonts ready and two
// animation frames, at most 350 ms; the tracker then shows the hidden window.
import { useEffect } from 'react';
import { emit, isInsideShell } from '../shell';

export const DASHBOARD_READY_EVENT = 'dashboard:ready';
export const READY_DEADLINE_MS = 350;

export function whenPainted(callback: () => void, deadlineMs = READY_DEADLINE_MS): () => void {
  let done = false;
  const finish = () => {
    if (done) return;
    done = true;
    window.clearTimeout(deadline);
    callback();
  };
  const deadline = window.setTimeout(finish, deadlineMs);
  const fonts = (document as Document & { fonts?: { ready?: Promise<unknown> } }).fonts?.ready ?? Promise.resolve();
  fonts.then(() => requestAnimationFrame(() => requestAnimationFrame(finish)), finish);
  return () => {
    done = true;
    window.clearTimeout(deadline);
  };
}

export function DashboardReadySignal() {
  useEffect(
    () =>
      whenPainted(() => {
        if (isInsideShell()) emit(DASHBOARD_READY_EVENT).catch(() => {});
      }),
    [],
  );
  return null;
}
