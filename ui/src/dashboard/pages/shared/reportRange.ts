// The report range the analytics and project pages share for the window's
// life: one value, not stored, "last7" at first.
import { useSyncExternalStore } from 'react';
import { RANGE_PRESETS } from '../../../kit/data/ranges';
import { createStore } from '../../../kit/data/store';

const range = createStore<{ key: string }>({ key: 'last7' });

export function setReportRange(key: unknown): void {
  range.set({ key: RANGE_PRESETS.some((p) => p.key === key) ? (key as string) : 'last7' });
}

const subscribe = (fn: () => void) => range.subscribe(fn);
const read = () => range.get().key;

export function useReportRange(): [string, (key: string) => void] {
  return [useSyncExternalStore(subscribe, read, read), setReportRange];
}
