import { describe, expect, it } from 'vitest';
import { countdown, focusSessionReducer, freshSession, requiresConfirmation, type FocusSession, type SessionClock } from './focusSession';
import { FOCUS_TEMPLATES, findFocusTemplate } from './templates';

const pomodoro = FOCUS_TEMPLATES[0];
const clock = (seconds: number, p: Partial<SessionClock> = {}): SessionClock => ({ seconds, entryId: 'e1', tracking: true, speed: 1, now: `t${seconds}`, ...p });
const started = (): FocusSession => focusSessionReducer(freshSession(pomodoro.id, pomodoro), { type: 'start', clock: clock(0), template: pomodoro });
const at = (s: FocusSession, seconds: number, p: Partial<SessionClock> = {}) => focusSessionReducer(s, { type: 'tick', clock: clock(seconds, p) });

describe('focus session timeline (25/5)', () => {
  it.each<[number, string, number, number | null]>([
    [0, 'work', 1, 1500],
    [1499, 'work', 1, 1],
    [1500, 'work_complete', 1, 0],
    [1501, 'break', 1, 300],
    [1801, 'break_complete', 1, 0],
    [1805, 'break_complete', 1, 0],
    [1806, 'work', 2, 1500],
  ])('at %s s: %s, block %s, countdown %s', (seconds, state, block, left) => {
    let s = started();
    for (const step of [1499, 1500, 1501, 1801, 1805, 1806].filter((x) => x <= seconds)) s = at(s, step);
    expect(s.data.sessionState).toBe(state);
    expect(s.data.blockNumber).toBe(block);
    expect(countdown(s)).toBe(left);
  });

  it('ignores a clock that steps back or belongs to another entry', () => {
    const s = at(started(), 100);
    expect(at(s, 50)).toBe(s);
    expect(at(s, 200, { entryId: 'e2' })).toBe(s);
  });

  it('counts ten seconds per live second at speed 10', () => {
    expect(at(started(), 1, { speed: 10 }).workElapsed).toBe(10);
  });

  it('extends a completed break 4 s after it ran out by 4 + 600 s', () => {
    let s = at(at(at(started(), 1500), 1501), 1801);
    s = at(s, 1805);
    s = focusSessionReducer(s, { type: 'extend', clock: clock(1805), minutes: 10 });
    expect(s.breakExtension).toBe(604);
    expect(s.data.sessionState).toBe('break');
    expect(countdown(s)).toBe(600);
  });

  it('skipping a break after a completed block starts block 2 with one skip', () => {
    let s = at(at(started(), 1500), 1501);
    s = focusSessionReducer(s, { type: 'resume', clock: clock(1510) });
    expect(s.data).toMatchObject({ sessionState: 'work', blockNumber: 2, breaksSkipped: 1, breaksTaken: 1 });
  });

  it('asks before a change that ends the phase, and completes the block when configured', () => {
    const s = at(started(), 22 * 60);
    const twenty = { id: 'custom', workDuration: 20, breakDuration: 5 };
    expect(requiresConfirmation(s, twenty)).toBe(true);
    expect(requiresConfirmation(s, { workDuration: 30, breakDuration: 5 })).toBe(false);
    const c = focusSessionReducer(s, { type: 'configure', template: twenty });
    expect(c.data.sessionState).toBe('work_complete');
    expect(at(c, 22 * 60 + 1).data.sessionState).toBe('break');
  });

  it('a custom template never completes, and breaks are refused without a plan', () => {
    const custom = findFocusTemplate('custom')!;
    let s = focusSessionReducer(freshSession(custom.id, custom), { type: 'start', clock: clock(0), template: custom });
    s = at(s, 100_000);
    expect(s.data.sessionState).toBe('work');
    expect(focusSessionReducer(s, { type: 'break', clock: clock(100_001) }).data.sessionState).toBe('work');
  });

  it('stop keeps the counters and goes idle', () => {
    const s = focusSessionReducer(at(started(), 60), { type: 'stop' });
    expect(s.data.sessionState).toBe('idle');
    expect(s.workElapsed).toBe(60);
  });
});
