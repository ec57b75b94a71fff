// Greets the user right after a sign-in while local data is prepared.
import './cloudScreens.css';
import { useEffect, useRef, useState } from 'react';
import { Candle } from '../../kit/candle/Candle';
import type { SetupView } from '../setupView';
import { ProgressBar } from './LaunchShell';

export const SECOND_LINE_MS = 1300;
export const SLOW_MS = 15_000;
export const STALLED_MS = 45_000;
export const LIGHT_MS = 450;

export interface RestoreProgress {
  title: string;
  detail?: string;
  progress?: number | 'working' | null;
}

const LINES = {
  new: ['Making your space', 'Lighting your candle'],
  returning: ['Bringing back your hours', 'Opening your day'],
} as const;
export const SLOW_TEXT = 'This is taking longer than usual. Still working on it.';
export const STALLED_TEXT = 'This is taking too long. Check your connection, then try again.';

function useReducedMotion(): boolean {
  const query = '(prefers-reduced-motion: reduce)';
  const [reduced, setReduced] = useState(() => typeof matchMedia === 'function' && matchMedia(query).matches);
  useEffect(() => {
    if (typeof matchMedia !== 'function') return;
    const m = matchMedia(query);
    const on = () => setReduced(m.matches);
    m.addEventListener?.('change', on);
    return () => m.removeEventListener?.('change', on);
  }, []);
  return reduced;
}

export function setupTitle(view: SetupView): [string, string] {
  if (view.kind === 'new') return ['Setting up', 'Vantory.'];
  return view.name ? ['Welcome back,', `${view.name}.`] : ['Welcome', 'back.'];
}

export interface SetupScreenProps {
  setup: SetupView;
  restore?: RestoreProgress | null;
  onRetry?: () => void;
}

export function SetupScreen({ setup, restore, onRetry }: SetupScreenProps) {
  const reduced = useReducedMotion();
  const [lit, setLit] = useState(reduced);
  const [second, setSecond] = useState(false);
  const [slow, setSlow] = useState(false);
  const [stalled, setStalled] = useState(false);
  const lastNumber = useRef<number | null>(null);
  const hasRestore = Boolean(restore);

  useEffect(() => {
    const timers = [setTimeout(() => setSecond(true), SECOND_LINE_MS), setTimeout(() => setSlow(true), SLOW_MS)];
    return () => timers.forEach(clearTimeout);
  }, []);
  useEffect(() => {
    if (reduced) {
      setLit(true);
      return;
    }
    const t = setTimeout(() => setLit(true), LIGHT_MS);
    return () => clearTimeout(t);
  }, [reduced]);
  // The stalled timer restarts whenever restore progress is set or cleared.
  useEffect(() => {
    setStalled(false);
    const t = setTimeout(() => setStalled(true), STALLED_MS);
    return () => clearTimeout(t);
  }, [hasRestore]);

  const [title, emphasis] = setupTitle(setup);
  const showStalled = stalled && !restore && Boolean(onRetry);
  let line: string;
  if (showStalled) line = STALLED_TEXT;
  else if (restore?.detail?.trim()) line = restore.detail;
  else if (slow) line = SLOW_TEXT;
  else line = LINES[setup.kind][second ? 1 : 0];

  let progress: number | 'working' = 'working';
  const number = typeof restore?.progress === 'number' ? Math.min(100, Math.max(0, restore.progress)) : null;
  if (number !== null) {
    lastNumber.current = number;
    progress = number;
  } else if (lastNumber.current !== null) progress = restore ? lastNumber.current : 100;

  return (
    <div className="setup-screen" role="status" aria-live="polite">
      <Candle size={112} stage={2} lit={lit} animate={!reduced} />
      <h1 className="setup-screen__title">
        {title} <em>{emphasis}</em>
      </h1>
      <p className="setup-screen__line">{line}</p>
      <ProgressBar progress={progress} floor={0} />
      {showStalled && (
        <button type="button" className="button button--primary" onClick={onRetry}>
          Try again
        </button>
      )}
    </div>
  );
}
