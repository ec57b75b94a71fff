// What the candle would say about each frustration, in its own lines: the
// frustrations stage shows one sample nudge per pick, newest first.
import { momentText } from '../../kit/candle/momentText';

const SAMPLE = { project: 'Client website', totalLabel: '3h 20m', hours: 2 };

const NUDGES: Record<string, () => string> = {
  focus: () => momentText('session-hour', SAMPLE, 0),
  start: () => momentText('not-tracking-nudge', SAMPLE, 1),
  overwork: () => momentText('break-started', SAMPLE, 0),
  visibility: () => momentText('working-glance', SAMPLE, 0),
  billing: () => momentText('goal-reached', SAMPLE, 0),
  procrastination: () => momentText('schedule-not-tracking', SAMPLE, 0),
};

export const FRUSTRATION_ROTATE_MS = 2_400;

/** One sample line per picked frustration, the last picked first. */
export const nudgesFor = (picked: readonly string[]) => [...picked].reverse().flatMap((id) => (NUDGES[id] ? [{ id, text: NUDGES[id]() }] : []));

/** With nothing picked, the sample shown after `turns` rotations. */
export function rotatingNudge(turns: number): { id: string; text: string } {
  const ids = Object.keys(NUDGES);
  const id = ids[Math.abs(Math.trunc(turns)) % ids.length];
  return { id, text: NUDGES[id]() };
}
