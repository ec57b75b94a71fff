import { describe, expect, it } from 'vitest';
import { createFocusSessionData, type FocusSession, type SessionState } from './focusSession';
import { focusLifecycle } from './focusLifecycle';

const session = (state: SessionState, entryId: string | null = 'e1', block = 1): FocusSession => ({
  data: { ...createFocusSessionData('pomodoro', { workDuration: 25, breakDuration: 5 }), sessionState: state, blockNumber: block, actualWorkDuration: 1_500, actualBreakDuration: 60 },
  entryId, workElapsed: 0, breakElapsed: 0, breakExtension: 0, clockSeconds: 1_620, completedAt: null,
});

describe('the focus session lifecycle event', () => {
  it.each([
    ['a new session', null, session('work'), 'session-start'],
    ['from idle', session('idle', null), session('work'), 'session-start'],
    ['a new entry', session('work', 'e1'), session('work', 'e2'), 'session-start'],
    ['a work block done', session('work'), session('work_complete'), 'work-complete'],
    ['a break done', session('break'), session('break_complete'), 'break-complete'],
    ['a tick inside the block', session('work'), session('work'), null],
    ['the break starting after a block', session('work_complete'), session('break'), 'break-start'],
    ['a break taken inside a block', session('work'), session('break'), 'break-start'],
    ['a finished break extended', session('break_complete'), session('break'), null],
    ['back to work after a break', session('break_complete'), session('work', 'e1', 2), null],
    ['stopping', session('work'), session('idle', null), 'session-stop'],
    ['stopping on a break', session('break'), session('idle', null), 'session-stop'],
    ['idle staying idle', session('idle', null), session('idle', 'e1'), null],
  ])('%s → %s', (_name, prev, next, type) => {
    expect(focusLifecycle(prev, next)?.type ?? null).toBe(type);
  });
  it('carries the state, the planned minutes, the template, the block and the clock\'s session seconds', () => {
    expect(focusLifecycle(session('break'), session('break_complete', 'e1', 3), 'Pomodoro')).toEqual({
      type: 'break-complete', sessionState: 'break_complete', workDurationMinutes: 25, breakDurationMinutes: 5, templateId: 'pomodoro',
      templateName: 'Pomodoro', blockNumber: 3, totalSessionSeconds: 1_620,
    });
  });
});
