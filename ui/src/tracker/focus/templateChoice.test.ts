import { describe, expect, it } from 'vitest';
import { choiceFromProfile, choiceOfDurations, choiceTemplateId, INITIAL_CHOICE, profileFieldsOf, savedBreakText, templateOfChoice } from './templateChoice';

describe('the focus template a profile chooses', () => {
  it.each([
    ['a preset', { default_template_id: 'deep-work' }, { presetId: 'deep-work', custom: null }],
    ['no default', {}, null],
    ['an empty default', { default_template_id: '  ' }, null],
    ['a preset found by id only', { default_template_id: 'testing' }, { presetId: 'testing', custom: null }],
    ['an unknown id', { default_template_id: 'nope' }, null],
    ['custom with its durations', { default_template_id: 'custom', focus_duration_minutes: 35, break_interval_minutes: 7 }, { presetId: 'pomodoro', custom: { workDuration: 35, breakDuration: 7 } }],
    ['custom without durations', { default_template_id: 'custom', focus_duration_minutes: 0, break_interval_minutes: null }, { presetId: 'pomodoro', custom: { workDuration: 50, breakDuration: 10 } }],
    ['custom out of range', { default_template_id: 'custom', focus_duration_minutes: 300, break_interval_minutes: 90 }, { presetId: 'pomodoro', custom: { workDuration: 120, breakDuration: 60 } }],
    ['custom below range', { default_template_id: 'custom', focus_duration_minutes: 2, break_interval_minutes: 0.4 }, { presetId: 'pomodoro', custom: { workDuration: 5, breakDuration: 1 } }],
  ])('%s', (_name, profile, choice) => expect(choiceFromProfile(profile)).toEqual(choice));

  it.each([
    ['a break kept on this machine', '1', 1],
    ['a kept break out of range', '90', 60],
    ['none kept', null, 50],
    ['an empty text', '', 50],
    ['a text that is no number', 'abc', 50],
    ['a kept zero', '0', 50],
  ])('custom with %s, over a nudge interval of 50', (_name, saved, breakDuration) => {
    const profile = { default_template_id: 'custom', focus_duration_minutes: 30, break_interval_minutes: 50 };
    expect(choiceFromProfile(profile, saved)).toEqual({ presetId: 'pomodoro', custom: { workDuration: 30, breakDuration } });
  });

  it('a kept break matters to a custom default only', () => {
    expect(choiceFromProfile({ default_template_id: 'deep-work', break_interval_minutes: 50 }, '1')).toEqual({ presetId: 'deep-work', custom: null });
  });

  it('starts on the first preset, which a profile without a default is given', () => {
    expect(choiceTemplateId(INITIAL_CHOICE)).toBe('pomodoro');
    expect(templateOfChoice(INITIAL_CHOICE)).toMatchObject({ id: 'pomodoro', workDuration: 25, breakDuration: 5 });
  });
});

describe('durations set by hand', () => {
  it.each([
    [{ workDuration: 50, breakDuration: 10 }, 'deep-work', null],
    [{ workDuration: 35, breakDuration: 7 }, 'custom', { workDuration: 35, breakDuration: 7 }],
    [{ workDuration: 25, breakDuration: 7 }, 'custom', { workDuration: 25, breakDuration: 7 }],
  ])('%o → %s', (durations, id, custom) => {
    const c = choiceOfDurations(durations, INITIAL_CHOICE);
    expect(choiceTemplateId(c)).toBe(id);
    expect(c.custom).toEqual(custom);
  });

  it('makes a custom template that carries them, stored as "custom" with its focus minutes', () => {
    const c = choiceOfDurations({ workDuration: 35, breakDuration: 7 }, INITIAL_CHOICE);
    expect(templateOfChoice(c)).toMatchObject({ id: 'custom', name: 'Custom', workDuration: 35, breakDuration: 7 });
    expect(profileFieldsOf(c)).toEqual({ default_template_id: 'custom', focus_duration_minutes: 35 });
    expect(savedBreakText(c)).toBe('7');
    expect(savedBreakText(choiceOfDurations({ workDuration: 50, breakDuration: 10 }, INITIAL_CHOICE))).toBeNull();
  });

  it('leaves the break nudge interval alone: a custom break is read back from it, never written to it', () => {
    const profile = { default_template_id: 'pomodoro', focus_duration_minutes: 25, break_interval_minutes: 5 };
    for (const breakDuration of [7, 30]) {
      const fields = profileFieldsOf(choiceOfDurations({ workDuration: 25, breakDuration }, INITIAL_CHOICE));
      expect(fields).not.toHaveProperty('break_interval_minutes');
      expect(choiceFromProfile({ ...profile, ...fields })).toEqual({ presetId: 'pomodoro', custom: { workDuration: 25, breakDuration: 5 } });
    }
  });
});
