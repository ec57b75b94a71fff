// Whether the page on screen shows sample data: a module-wide flag a page sets
// while it is mounted, read by the frame's footer. Null means no page said, and
// the frame then goes by the route.
import { useEffect, useSyncExternalStore } from 'react';

let flag: boolean | null = null;
const listeners = new Set<() => void>();

function set(value: boolean | null) {
  if (flag === value) return;
  flag = value;
  for (const l of listeners) l();
}

export function sampleDataFlag(): boolean | null {
  return flag;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The page says whether it shows sample data; the flag goes back to null when it unmounts. */
export function useSampleDataNotice(showsSample: boolean) {
  useEffect(() => {
    set(showsSample);
    return () => set(null);
  }, [showsSample]);
}

export function useSampleDataFlag(): boolean | null {
  return useSyncExternalStore(subscribe, sampleDataFlag, sampleDataFlag);
}
