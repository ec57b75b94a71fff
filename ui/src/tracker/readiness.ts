// Whether the tracker window may track now (signed in, on the tracker screen,
// no restore or teardown running). The root sets it; the provider reads it.
import { useSyncExternalStore } from 'react';

let ready = false;
const listeners = new Set<() => void>();

export function setTrackingReady(value: boolean): void {
  if (value === ready) return;
  ready = value;
  for (const l of [...listeners]) l();
}

export const isTrackingReady = () => ready;

function subscribe(l: () => void) {
  listeners.add(l);
  return () => listeners.delete(l);
}

export const useTrackingReady = () => useSyncExternalStore(subscribe, isTrackingReady, isTrackingReady);
