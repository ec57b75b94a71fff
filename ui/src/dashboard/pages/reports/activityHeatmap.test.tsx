import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sessionRecord } from '../../../testing/sessionRecords';
import { ActivityHeatmap } from './ActivityHeatmap';
import { cellShade, heatmapModel } from './activityHeatmapModel';

vi.mock('../../data/hooks', () => ({ useTimeFormat: () => '24h' }));

const at = (date: string, start: number, minutes: number, id = date) => sessionRecord({ id, date, segments: [{ type: 'active', start, minutes }] });
// 2026-03-02 is a Monday; two weeks hold two Mondays and two Wednesdays.
const twoWeeks = { start: '2026-03-02', end: '2026-03-15' };

afterEach(cleanup);

describe('heatmapModel', () => {
  it.each([
    ['one Monday hour over two Mondays halves', [at('2026-03-02', 540, 30)], twoWeeks, [0, 9], 15],
    ['both Mondays add before the average', [at('2026-03-02', 540, 30), at('2026-03-09', 540, 40)], twoWeeks, [0, 9], 35],
    ['an average rounds', [at('2026-03-04', 600, 25)], twoWeeks, [2, 10], 13],
    ['a weekday the range does not hold stays 0', [at('2026-03-04', 600, 30)], { start: '2026-03-02', end: '2026-03-03' }, [2, 10], 0],
    ['a segment across the hour splits', [at('2026-03-02', 570, 60)], { start: '2026-03-02', end: '2026-03-02' }, [0, 10], 30],
  ])('%s', (_name, records, range, [day, hour], value) => {
    expect(heatmapModel(records, range).cells[day][hour]).toBe(value);
  });

  it('needs three tracked days for a peak, then names the busiest pair of hours', () => {
    const two = [at('2026-03-02', 540, 30), at('2026-03-03', 600, 30)];
    expect(heatmapModel(two, twoWeeks).peak).toBeNull();
    const three = [...two, at('2026-03-04', 600, 45)];
    expect(heatmapModel(three, twoWeeks).peak).toEqual({ hour: 9, minutes: 105 });
  });

  it.each([
    [0, 0],
    [1, 0.14],
    [30, 0.5],
    [90, 1],
  ])('a cell of %d minutes is shaded %d', (value, shade) => expect(cellShade(value)).toBeCloseTo(shade));
});

describe('ActivityHeatmap', () => {
  it('labels every cell, reads the picked hour in the footer and says when no window shows yet', () => {
    render(<ActivityHeatmap records={[at('2026-03-02', 540, 30)]} range={twoWeeks} />);
    expect(screen.getAllByRole('button')).toHaveLength(7 * 24);
    expect(screen.getByText('Hover an hour to see its average')).toBeTruthy();
    expect(screen.getByText('Track at least three days to reveal an activity window.')).toBeTruthy();
    fireEvent.focus(screen.getByRole('button', { name: 'Monday, 09:00–10:00: 15 active minutes per day on average' }));
    expect(screen.getByText('Monday 09:00 · 15 min / hour')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Sunday, 23:00–00:00: 0 active minutes per day on average' })).toBeTruthy();
  });
});
