import { describe, expect, it } from 'vitest';
import { clockText, readFocusInfo, SESSION_CARD_COLOR, sessionCardView, sessionTimeText, type SessionCardInput } from './sessionCard';

const base: SessionCardInput = { isTracking: true, entryType: 'work', templateBreakActive: false, templateId: null, focus: null, sessionSeconds: 600, totalSeconds: 7200, dailyGoalHours: 8 };

describe('the sidebar session card', () => {
  it.each<[string, Partial<SessionCardInput>, Partial<ReturnType<typeof sessionCardView>>]>([
    ['freeform work counts the session and fills by the daily goal', {}, { status: 'Session Active', label: 'Freeform', clock: 600, progress: 0.25, color: SESSION_CARD_COLOR }],
    ['a template counts down its work block and fills by it', { templateId: 'pomodoro' }, { label: 'Pomodoro', clock: 900, progress: 0.4, color: '#EF4444' }],
    ['"Deep Work" is shown as "Deepwork"', { templateId: 'deep-work' }, { label: 'Deepwork', clock: 2400 }],
    ['past the block the clock stays at zero and the bar full', { templateId: 'sprint', sessionSeconds: 1200 }, { clock: 0, progress: 1 }],
    ['a work block under a minute counts as one minute', { templateId: 'testing', sessionSeconds: 30 }, { clock: 30, progress: 0.5 }],
    ['a break entry', { entryType: 'break' }, { status: 'Break Session', label: 'Break' }],
    ['a template break', { templateBreakActive: true, templateId: 'pomodoro' }, { status: 'Break Session', label: 'Break' }],
    ['a paused focus session', { focus: { active: true, paused: true, onBreak: false, countdownSeconds: 125, progress: 0.3 } }, { status: 'Session Paused', clock: 125, progress: 0.3 }],
    ['no goal and no template: an empty bar', { dailyGoalHours: 0 }, { progress: 0 }],
    ['not tracking, no focus session: hidden, the clock shows the template', { isTracking: false, templateId: 'pomodoro' }, { shown: false, clock: '25m-5m' }],
    ['not tracking without a template', { isTracking: false }, { shown: false, clock: 'Freeform' }],
    ['a focus session keeps the card while tracking is off', { isTracking: false, focus: { active: true, paused: true, onBreak: false, countdownSeconds: null, progress: null } }, { shown: true, status: 'Session Paused' }],
  ])('%s', (_name, over, expected) => expect(sessionCardView({ ...base, ...over })).toMatchObject({ shown: true, ...expected }));

  it('reads what the tracker window says of a focus session, and nothing from junk', () => {
    expect(readFocusInfo({ state: 'break', remainingSeconds: 42, progress: 0.5 })).toEqual({ active: true, paused: false, onBreak: true, countdownSeconds: 42, progress: 0.5 });
    expect(readFocusInfo({ sessionState: 'work', isPaused: true })).toMatchObject({ active: true, paused: true, countdownSeconds: null });
    expect(readFocusInfo({ state: 'idle' })?.active).toBe(false);
    expect(readFocusInfo(null)).toBeNull();
    expect(readFocusInfo('work')).toBeNull();
  });

  it.each([
    [0, '00:00', '0:00:00'],
    [65, '01:05', '0:01:05'],
    [3725, '1:02:05', '1:02:05'],
    [-5, '00:00', '0:00:00'],
  ])('%i s reads %s on the clock and %s as session time', (s, clock, session) => {
    expect(clockText(s)).toBe(clock);
    expect(sessionTimeText(s)).toBe(session);
  });
});
