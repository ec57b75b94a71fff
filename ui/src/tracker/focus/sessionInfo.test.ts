import { describe, expect, it } from 'vitest';
import { focusSessionReducer, freshSession, type FocusSession, type SessionClock } from './focusSession';
import { focusSessionInfoOf, sameSessionInfo, templateNameFor } from './sessionInfo';
import { FOCUS_TEMPLATES } from './templates';

const pomodoro = FOCUS_TEMPLATES[0];
const clock = (seconds: number): SessionClock => ({ seconds, entryId: 'e1', tracking: true, speed: 1, now: `t${seconds}` });
const step = (s: FocusSession, a: Parameters<typeof focusSessionReducer>[1]) => focusSessionReducer(s, a);
const startedAt0 = () => step(freshSession(pomodoro.id, pomodoro), { type: 'start', clock: clock(0), template: pomodoro });

describe('the focus session as the other windows see it', () => {
  it('a Pomodoro block 10 minutes in: block, time left, progress and the template', () => {
    const s = step(startedAt0(), { type: 'tick', clock: clock(600) });
    expect(focusSessionInfoOf(s, pomodoro, 4_000)).toEqual({
      sessionSeconds: 600, totalSeconds: 4_000, templateId: 'pomodoro', workDurationSeconds: 1_500, breakDurationSeconds: 300,
      focusElapsedSeconds: 600, breakElapsedSeconds: 0, blockCountdownSeconds: 900, progress: 0.4,
      templateName: 'Pomodoro', templateColor: '#EF4444', sessionState: 'work', isActive: true,
    });
  });

  it('a break extended by 10 minutes counts the extension in its length, time left and progress', () => {
    let s = step(startedAt0(), { type: 'tick', clock: clock(1_500) });
    s = step(s, { type: 'tick', clock: clock(1_501) });
    s = step(s, { type: 'tick', clock: clock(1_561) });
    s = step(s, { type: 'extend', clock: clock(1_561), minutes: 10 });
    const info = focusSessionInfoOf(s, pomodoro, 0);
    expect([info.sessionState, info.breakDurationSeconds, info.breakElapsedSeconds, info.blockCountdownSeconds]).toEqual(['break', 900, 60, 840]);
    expect(info.progress).toBeCloseTo(60 / 900);
  });

  it('a stopped session is not active and keeps its counts', () => {
    const s = step(step(startedAt0(), { type: 'tick', clock: clock(90) }), { type: 'stop' });
    const info = focusSessionInfoOf(s, pomodoro, 90);
    expect([info.isActive, info.sessionState, info.focusElapsedSeconds]).toEqual([false, 'idle', 90]);
  });

  it.each([
    ['a preset by its durations', { workDuration: 50, breakDuration: 10 }, 'Deep Work'],
    ['durations no preset has', { workDuration: 40, breakDuration: 8 }, 'Custom focus'],
    ['the open-ended template', { workDuration: null, breakDuration: null }, 'Custom focus'],
  ])('names %s', (_name, durations, expected) => {
    expect(templateNameFor(durations)).toBe(expected);
  });

  it('compares summaries field by field', () => {
    const s = startedAt0();
    expect(sameSessionInfo(focusSessionInfoOf(s, pomodoro, 5), focusSessionInfoOf(s, pomodoro, 5))).toBe(true);
    expect(sameSessionInfo(focusSessionInfoOf(s, pomodoro, 5), focusSessionInfoOf(s, pomodoro, 6))).toBe(false);
    expect(sameSessionInfo(null, focusSessionInfoOf(s, pomodoro, 5))).toBe(false);
  });
});
