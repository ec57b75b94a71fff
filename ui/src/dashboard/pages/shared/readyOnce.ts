// A page's "ready" that stays true once its first reads have answered: a
// reload after a change keeps what is on screen until the new answer lands,
// instead of putting the page back to its reading state. A new `key` (another
// day, another range) starts over.
import { useRef } from 'react';

export function useReadyOnce(key: string, readyNow: boolean): boolean {
  const settled = useRef<string | null>(null);
  if (readyNow) settled.current = key;
  return settled.current === key;
}
