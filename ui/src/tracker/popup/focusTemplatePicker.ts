// The focus controls' template button and its row of presets: which preset the
// durations in force are, and where the arrow keys move in the row.
import { listKeyTarget } from '../../kit/controls/menuKeys';
import { FOCUS_TEMPLATES, type FocusTemplate } from '../focus/templates';

/** The offered preset whose focus and break minutes are these, or none. */
export function presetMatching(d: { workDuration: number | null; breakDuration: number | null }): FocusTemplate | undefined {
  return FOCUS_TEMPLATES.find((p) => p.workDuration === d.workDuration && p.breakDuration === d.breakDuration);
}

/** The template button's text: the matching preset's name, else "Presets". */
export const templateButtonText = (d: { workDuration: number | null; breakDuration: number | null }) => presetMatching(d)?.name ?? 'Presets';

/** The item the key moves to in the row of `count` presets, or null for another key. */
export const rowKeyTarget = (key: string, index: number, count: number) => listKeyTarget(key, index, count, 'row');

/** A preset's accessible label: its name and its focus and break minutes. */
export const presetLabel = (p: FocusTemplate) => `${p.name}, ${p.workDuration} minutes focus, ${p.breakDuration} minutes break`;

/** Whether the day's total takes the longer style: from 10 hours, on macOS also for a goal of 10 hours or more. */
export const longDayStyle = (totalSeconds: number, goalHours: number, mac: boolean) => totalSeconds >= 36_000 || (mac && goalHours >= 10);
