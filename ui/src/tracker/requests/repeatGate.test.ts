import { describe, expect, it } from 'vitest';
import { createRepeatGate } from './snapshotFanout';

// One snapshot a second to the widget and the dashboard: which of them go.
function run(steps: { at: number; text: string; forget?: string }[]) {
  let now = 0;
  const gate = createRepeatGate({ now: () => now, repeatMs: 1_500, windows: ['mini'] });
  return steps.map((s) => {
    now = s.at;
    if (s.forget) gate.forget(s.forget);
    return { mini: gate.pass('mini', s.text), dashboard: gate.pass('dashboard', s.text) };
  });
}

describe('the snapshot repeat gate', () => {
  it('sends the widget an unchanged snapshot every other second and a changed one at once; other windows get every one', () => {
    const sent = run([
      { at: 0, text: 'a' },
      { at: 1_000, text: 'a' },
      { at: 2_000, text: 'a' },
      { at: 3_000, text: 'a' },
      { at: 3_400, text: 'b' },
      { at: 4_400, text: 'b' },
      { at: 5_400, text: 'a' },
    ]);
    expect(sent.map((s) => s.mini)).toEqual([true, false, true, false, true, false, true]);
    expect(sent.every((s) => s.dashboard)).toBe(true);
  });

  it('sends the unchanged snapshot at once to a widget that reported in', () => {
    const sent = run([
      { at: 0, text: 'a' },
      { at: 500, text: 'a', forget: 'mini' },
      { at: 1_000, text: 'a' },
    ]);
    expect(sent.map((s) => s.mini)).toEqual([true, true, false]);
  });
});
