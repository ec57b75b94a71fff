import { describe, expect, it } from 'vitest';
import { DEFAULT_SCHEDULE, dragEnd, toggleDay, workWindowMinutes, type WorkSchedule } from '../../settings/model/workWindow';
import { SETTING_SWITCHES, switchDisabled } from './settingsSwitches';
import { DAY_CHIPS, focusTemplateName, goalPanel, updateCheckText } from './legacySettingsTexts';
import { FOCUS_TEMPLATES } from '../../tracker/focus/templates';

describe('the older settings page', () => {
  it.each<[{ start: number; end: number }, number, ReturnType<typeof goalPanel>]>([
    [{ start: 540, end: 1050 }, 5, { hours: '8.5 hrs', weekly: 'Weekly goal: 42.5 hours', window: '9:00 AM – 5:30 PM' }],
    [{ start: 480, end: 960 }, 4, { hours: '8 hrs', weekly: 'Weekly goal: 32 hours', window: '8:00 AM – 4:00 PM' }],
    [{ start: 0, end: 40 }, 3, { hours: '0.5 hrs', weekly: 'Weekly goal: 1.5 hours', window: '12:00 AM – 12:40 AM' }],
  ])('the goal panel of %j on %s days', (w, days, panel) => expect(goalPanel(w, days)).toEqual(panel));
  it('dragging the end to 17:30 gives the panel 8.5 hours', () => {
    const w = dragEnd(workWindowMinutes(DEFAULT_SCHEDULE), 1050);
    expect(goalPanel(w, 5).hours).toBe('8.5 hrs');
  });
  it('turning on a day while no day has hours gives it 09:00 to 17:00', () => {
    const bare = Object.fromEntries(Object.keys(DEFAULT_SCHEDULE).map((d) => [d, { enabled: false, start: null, end: null }])) as unknown as WorkSchedule;
    expect(toggleDay(bare, 'sunday').sunday).toEqual({ enabled: true, start: '09:00', end: '17:00' });
  });
  it('day chips run Sunday to Saturday by initials', () => expect(DAY_CHIPS.map((c) => c.initial).join('')).toBe('SMTWTFS'));
  it.each([
    [{ phase: 'checking' } as const, 'Checking...'],
    [{ phase: 'ready', version: '2' } as const, 'Update downloaded — hit Restart now in the corner banner to apply.'],
    [{ phase: 'none' } as const, 'You are up to date.'],
    [{ phase: 'error', message: 'x' } as const, 'Update check failed. Try again later.'],
    [{ phase: 'idle' } as const, null],
  ])('update %j reads %s', (s, text) => expect(updateCheckText(s)).toBe(text));
  it('focus template: the active one, else the default, else "Last selected"', () => {
    const [a, b] = FOCUS_TEMPLATES;
    expect(focusTemplateName(a.id, b.id)).toBe(a.name);
    expect(focusTemplateName(null, b.id)).toBe(b.name);
    expect(focusTemplateName('gone', 5)).toBe('Last selected');
  });
  it('every switch names a setting; with notifications off only the master switch stays usable', () => {
    expect(SETTING_SWITCHES.every((s) => typeof s.key === 'string')).toBe(true);
    const off = { notificationsEnabled: false } as Parameters<typeof switchDisabled>[0];
    const usable = SETTING_SWITCHES.filter((s) => s.section === 'Notifications' && !switchDisabled(off, s)).map((s) => s.label);
    expect(usable).toEqual(['Enable desktop notifications']);
    expect(SETTING_SWITCHES.filter((s) => switchDisabled({ ...off, notificationsEnabled: true }, s))).toEqual([]);
  });
});
