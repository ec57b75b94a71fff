// Whether the rail is expanded: collapsed on narrow windows, else as last chosen.
// A window that widens again gets the last choice back: the dashboard window is
// made hidden and its page can mount before the window has its size.
import { useCallback, useEffect, useState } from 'react';

export const RAIL_KEY = 'vantory:sidebar-collapsed';
const NARROW = '(max-width: 1000px)';

const narrow = () => typeof window.matchMedia === 'function' && window.matchMedia(NARROW).matches;

function stored(): boolean {
  try {
    return window.localStorage.getItem(RAIL_KEY) !== '1';
  } catch {
    return true;
  }
}

export function useRailState() {
  const [expanded, setExpanded] = useState(() => !narrow() && stored());
  const [first, setFirst] = useState(true);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return;
    const mq = window.matchMedia(NARROW);
    const onChange = () => setExpanded(!mq.matches && stored());
    mq.addEventListener('change', onChange);
    // The window may have changed size between the first render and now.
    onChange();
    return () => mq.removeEventListener('change', onChange);
  }, []);
  const toggle = useCallback(() => {
    setFirst(false);
    setExpanded((was) => {
      try {
        window.localStorage.setItem(RAIL_KEY, was ? '1' : '0');
      } catch {
        // The choice then lasts for this document.
      }
      return !was;
    });
  }, []);
  return { expanded, toggle, first };
}
