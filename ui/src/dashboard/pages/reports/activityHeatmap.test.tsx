// Run under TZ=Europe/Berlin (the Vitest set-up): clocks go forward on
// 2026-03-29 (02:00 → 03:00) and back on 2026-10-25 (03:00 → 02:00).
import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import type { AppEntry, TimeEntry } from '../../../kit/data/records';
import { entriesToSessions } from '../../../kit/data/sessionAdapter';
import { addDaysToKey, weekdayIndex } from '../../../kit/services/timeFormat';
import { WeekHourGrid } from '../shared/WeekHourGrid';
import type { Cell } from '../shared/weekHourCells';
import { activityHeatmapModel, heatCellLabel, heatReadout, NO_WINDOW_TEXT } from './activityHeatmap';

afterEach(cleanup);

const entry = (id: string, date: string, startIso: string, minutes: number): TimeEntry => ({
  id,
  user_id: 'u',
  entry_type: 'work',
  date_local: date,
  start_time: startIso,
  end_time: new Date(Date.parse(startIso) + minutes * 60_000).toISOString(),
  duration: minutes * 60,
  productive_time: minutes * 60,
  idle_time: 0,
  break_time: 0,
  is_active: false,
  context_switches_count: 0,
  created_at: startIso,
  updated_at: startIso,
  synced: 0,
  sync_version: 1,
});

/** Rows of `minutes` active minutes each, starting at the given instants. */
const rows = (entryId: string, starts: string[], minutes: number): AppEntry[] =>
  starts.map((start_time, i) => ({ id: `${entryId}-${i}`, user_id: 'u', time_entry_id: entryId, app_name: 'code', start_time, duration: minutes * 60, productive_time: minutes * 60, idle_time: 0, break_time: 0 }));

/** The week, Monday to Sunday, holding the day. */
const weekOf = (day: string) => {
  const start = addDaysToKey(day, -weekdayIndex(day));
  return { start, end: addDaysToKey(start, 6) };
};

const hoursOf = (cells: number[][], day: string, hours: number[]) => hours.map((h) => cells[weekdayIndex(day)][h]);

describe('activity through the day sits at clock time', () => {
  it.each([
    ['an ordinary Wednesday, 10:00 for two hours', '2026-03-04', '2026-03-04T09:00:00.000Z', 120, [], [9, 10, 11, 12], [0, 60, 60, 0]],
    ['29 March, 10:00 for two hours', '2026-03-29', '2026-03-29T08:00:00.000Z', 120, [], [9, 10, 11, 12], [0, 60, 60, 0]],
    ['25 October, 10:00 for two hours', '2026-10-25', '2026-10-25T09:00:00.000Z', 120, [], [9, 10, 11, 12], [0, 60, 60, 0]],
    ['29 March, an hour from 01:30 over the skipped hour', '2026-03-29', '2026-03-29T00:30:00.000Z', 60, [], [1, 2, 3], [30, 0, 30]],
    ['25 October, an hour from the first 02:30 to the second', '2026-10-25', '2026-10-25T00:30:00.000Z', 60, [], [2, 3], [60, 0]],
    ['25 October, rows of ten minutes from 02:40 on both sides of the change', '2026-10-25', '2026-10-25T00:40:00.000Z', 40, ['2026-10-25T00:40:00.000Z', '2026-10-25T00:50:00.000Z', '2026-10-25T01:00:00.000Z', '2026-10-25T01:10:00.000Z'], [2, 3], [40, 0]],
    ['29 March, rows of ten minutes from 01:40 on both sides of the change', '2026-03-29', '2026-03-29T00:40:00.000Z', 40, ['2026-03-29T00:40:00.000Z', '2026-03-29T00:50:00.000Z', '2026-03-29T01:00:00.000Z', '2026-03-29T01:10:00.000Z'], [1, 2, 3], [20, 0, 20]],
  ])('%s', (_name, day, startIso, minutes, starts, hours, expected) => {
    const records = entriesToSessions([entry('e1', day, startIso, minutes)], rows('e1', starts, 10));
    const { cells } = activityHeatmapModel(records, weekOf(day));
    expect(hoursOf(cells, day, hours)).toEqual(expected);
  });

  it.each([['2026-03-29'], ['2026-10-25'], ['2026-03-04']])('on %s and the two days before, the 10:00–12:00 window is the busiest', (day) => {
    const ten = (d: string, i: number) => entry(`e${i}`, d, new Date(`${d}T10:00:00`).toISOString(), 120);
    const days = [day, addDaysToKey(day, -1), addDaysToKey(day, -2)];
    const range = { start: addDaysToKey(day, -6), end: day };
    expect(activityHeatmapModel(entriesToSessions(days.slice(0, 2).map(ten), []), range).peak).toBeNull();
    expect(activityHeatmapModel(entriesToSessions(days.map(ten), []), range).peak).toEqual({ hour: 10, minutes: 360 });
    expect(NO_WINDOW_TEXT).toBe('Track at least three days to reveal an activity window.');
  });

  it('a cell averages its hour over the days of its weekday in the range', () => {
    const sundays = ['2026-03-08', '2026-03-15', '2026-03-22', '2026-03-29'];
    const records = entriesToSessions([entry('e1', sundays[3], '2026-03-29T08:00:00.000Z', 60), entry('e2', sundays[0], '2026-03-08T09:00:00.000Z', 30)], []);
    const { cells } = activityHeatmapModel(records, { start: '2026-03-02', end: '2026-03-29' });
    expect(cells[6][10]).toBe(Math.round(90 / 4));
    expect(cells[0][10]).toBe(0);
  });

  it.each([
    [{ day: 6, hour: 10 }, '24h', 'Sun, 10:00–11:00: 60 active minutes per day on average', 'Sun 10:00 · 60 min / hour'],
    [{ day: 6, hour: 23 }, '24h', 'Sun, 23:00–00:00: 0 active minutes per day on average', 'Sun 23:00 · 0 min / hour'],
    [{ day: 0, hour: 9 }, '12h', 'Mon, 9:00–10:00 AM: 0 active minutes per day on average', 'Mon 9 AM · 0 min / hour'],
  ] as const)('cell %o in %s reads out', (cell, format, label, readout) => {
    const { cells } = activityHeatmapModel(entriesToSessions([entry('e1', '2026-10-25', '2026-10-25T09:00:00.000Z', 60)], []), weekOf('2026-10-25'));
    expect(heatCellLabel(cells, cell, format)).toBe(label);
    expect(heatReadout(cells, cell, format)).toBe(readout);
    expect(heatReadout(cells, null, format)).toBe('Hover an hour to see its average');
  });
});

function Harness() {
  const [picked, setPicked] = useState<Cell | null>(null);
  const values = Array.from({ length: 7 }, (_, d) => Array.from({ length: 24 }, (_, h) => d * 24 + h));
  return (
    <>
      <WeekHourGrid values={values} label={({ day, hour }) => `cell ${day}-${hour}`} hourLabel={String} shade={() => undefined} onPick={setPicked} />
      <output>{picked ? `${picked.day}-${picked.hour}` : 'none'}</output>
    </>
  );
}

describe('the heatmap grid by keyboard', () => {
  const focused = () => (document.activeElement as HTMLElement | null)?.dataset.cell;

  it('one cell is in the tab order; arrows, Home and End move it, clamped, and pick the cell', async () => {
    const user = userEvent.setup();
    render(<Harness />);
    expect(screen.getAllByRole('gridcell').filter((c) => c.tabIndex === 0).map((c) => c.dataset.cell)).toEqual(['0-9']);
    await user.tab();
    expect(focused()).toBe('0-9');
    for (const [key, to] of [
      ['{ArrowUp}', '0-9'],
      ['{ArrowDown}', '1-9'],
      ['{ArrowRight}', '1-10'],
      ['{End}', '1-23'],
      ['{ArrowRight}', '1-23'],
      ['{Home}', '1-0'],
      ['{ArrowLeft}', '1-0'],
    ]) {
      await user.keyboard(key);
      expect(focused(), key).toBe(to);
    }
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe('1-0');
    expect(screen.getAllByRole('gridcell').filter((c) => c.tabIndex === 0).map((c) => c.dataset.cell)).toEqual(['1-0']);
  });

  it('hovering or clicking picks a cell without moving the tab stop', () => {
    render(<Harness />);
    fireEvent.mouseEnter(screen.getByRole('gridcell', { name: 'cell 6-23' }));
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe('6-23');
    fireEvent.click(screen.getByRole('gridcell', { name: 'cell 2-4' }));
    expect(screen.getByRole('status', { hidden: true }).textContent).toBe('2-4');
    expect(screen.getAllByRole('gridcell').filter((c) => c.tabIndex === 0).map((c) => c.dataset.cell)).toEqual(['0-9']);
  });
});
