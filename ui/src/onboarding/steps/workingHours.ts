// The working-hours slider's rules: two thumbs on the 15-minute grid, at least
// one step apart; a press on the track takes the nearer thumb (the end on a tie).
import { TIME_GRID } from '../model/journeyConstants';

export type Thumb = 'start' | 'end';

export const AXIS_MINUTES = [0, 360, 720, 1080, TIME_GRID.last] as const;

const snap = (m: number) => Math.round(m / TIME_GRID.step) * TIME_GRID.step;

export function nearerThumb(minutes: number, start: number, end: number): Thumb {
  return Math.abs(minutes - start) < Math.abs(minutes - end) ? 'start' : 'end';
}

/** Where a thumb lands when moved to `minutes`: on the grid, a step clear of the other thumb. */
export function moveThumb(thumb: Thumb, minutes: number, start: number, end: number): { start: number; end: number } {
  const m = snap(minutes);
  if (thumb === 'start') return { start: Math.min(Math.max(TIME_GRID.first, m), end - TIME_GRID.step), end };
  return { start, end: Math.max(Math.min(TIME_GRID.last, m), start + TIME_GRID.step) };
}

/** "8h window", "7h 30m window", "45m window", "0m window". */
export function windowText(start: number, end: number): string {
  const length = Math.max(0, end - start);
  const h = Math.floor(length / 60);
  const m = length % 60;
  return `${h ? `${h}h` : ''}${h && m ? ' ' : ''}${m || !h ? `${m}m` : ''} window`;
}

/** The minutes under a point of the track. */
export const minutesAt = (x: number, left: number, width: number) =>
  width > 0 ? TIME_GRID.first + ((x - left) / width) * (TIME_GRID.last - TIME_GRID.first) : TIME_GRID.first;
