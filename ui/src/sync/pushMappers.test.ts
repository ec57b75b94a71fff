// The cloud form of snapshot rows: the value readers as one table each, and
// the mappers' documented cases.
import { describe, expect, it } from 'vitest';
import { flag, numberOrNull, orDefault, parsedArray, parsedJson, parsedObject, textOrNull } from './cloudValues';
import { basePayload, consentData, mapActivityEntry, mapAutostartRule, mapClient, mapOnboardingResponse, mapProfile, mapProject, mapProjectWithClient, mapTimeEntry, onboardingData } from './pushMappers';

const ctx = { authUserId: 'acct-1', generatedAt: '2026-12-01T10:00:00.000Z' };

describe('value readers', () => {
  it.each([
    [textOrNull, ' padded ', ' padded '],
    [textOrNull, '   ', null],
    [textOrNull, '', null],
    [textOrNull, 5, null],
    [numberOrNull, 2.5, 2.5],
    [numberOrNull, Number.NaN, null],
    [numberOrNull, Infinity, null],
    [numberOrNull, '3', null],
    [flag, true, true],
    [flag, 0, false],
    [flag, -2, true],
    [flag, '1', true],
    [flag, 'TRUE', true],
    [flag, 'yes', false],
    [flag, null, false],
    [parsedObject, '{"a":1}', { a: 1 }],
    [parsedObject, '[1]', {}],
    [parsedObject, 'not json', {}],
    [parsedObject, null, {}],
    [parsedArray, '["x"]', ['x']],
    [parsedArray, '{"a":1}', []],
    [parsedArray, undefined, []],
  ] as const)('%o(%o) is %o', (reader, input, expected) => {
    expect((reader as (v: unknown) => unknown)(input)).toEqual(expected);
  });

  it('parses JSON text, passes other values and falls back on null, absent or unparsable text', () => {
    expect(parsedJson('"solo"', {})).toBe('solo');
    expect(parsedJson({ a: 1 }, {})).toEqual({ a: 1 });
    expect(parsedJson(null, 'fb')).toBe('fb');
    expect(parsedJson('{oops', 'fb')).toBe('fb');
  });

  it('defaults replace only null or absent values', () => {
    expect(orDefault('', 'x')).toBe('');
    expect(orDefault(null, 'x')).toBe('x');
    expect(orDefault(undefined, 'x')).toBe('x');
    expect(orDefault(0, 5)).toBe(0);
  });
});

describe('row mappers', () => {
  it('gives every row the account as owner, its own stamps or the snapshot time, and deleted false', () => {
    expect(basePayload({ id: 'r', user_id: 'local', created_at: '2026-01-01T00:00:00Z', updated_at: ' ' }, ctx)).toEqual({
      id: 'r',
      user_id: 'acct-1',
      created_at: '2026-01-01T00:00:00Z',
      updated_at: ctx.generatedAt,
      deleted: false,
    });
  });

  it('uploads an answer stored as JSON text parsed, and one that is not JSON as {}', () => {
    expect(mapOnboardingResponse({ id: 'o', question_key: 'days', response_value: '[1,2]' }, ctx)).toMatchObject({ response_value: [1, 2], onboarding_version: 'v1', created_at: ctx.generatedAt });
    expect(mapOnboardingResponse({ id: 'o', question_key: 'role', response_value: 'solo', onboarding_version: 'v2' }, ctx)).toMatchObject({ response_value: {}, onboarding_version: 'v2' });
  });

  it('keeps a client rate only above 0 and its status only when archived', () => {
    expect(mapClient({ id: 'c', name: 'A', default_rate: 0, status: 'paused', email: ' ' }, ctx)).toMatchObject({ default_rate: null, status: 'active', email: null });
    expect(mapClient({ id: 'c', name: 'A', default_rate: 90, status: 'archived' }, ctx)).toMatchObject({ default_rate: 90, status: 'archived' });
  });

  it('sends a project with defaults, and its client only when the cloud has clients', () => {
    const row = { id: 'p', name: 'P', color: null, billing_method: '', client_id: 'c1' };
    expect(mapProject(row, ctx)).toMatchObject({ color: '#C77D4C', billing_method: '', status: 'active', rate: null });
    expect(mapProject(row, ctx)).not.toHaveProperty('client_id');
    expect(mapProjectWithClient(row, ctx)).toMatchObject({ client_id: 'c1' });
  });

  it('reads a time entry’s flags, tags and counters', () => {
    const entry = mapTimeEntry({ id: 't', start_time: 's', is_active: 0, tags: '["a"]', productive_ms: null, end_time: '' }, ctx);
    expect(entry).toMatchObject({ is_active: false, tags: ['a'], productive_ms: 0, end_time: null, entry_type: 'work', duration: null, duration_ms: 0 });
  });

  it('sends an activity entry’s millisecond creation time apart, with the snapshot time as its created_at', () => {
    expect(mapActivityEntry({ id: 'a', time_entry_id: 't', created_at: 1764580000000, keystrokes: 4 }, ctx)).toMatchObject({ created_at: ctx.generatedAt, created_at_ms: 1764580000000, keystrokes: 4, left_clicks: 0 });
  });

  it('never sends an autostart rule’s project', () => {
    const rule = mapAutostartRule({ id: 'r', app_name: 'Code', project_id: 'p', trigger_enabled: 1 }, ctx);
    expect(rule).not.toHaveProperty('project_id');
    expect(rule).toMatchObject({ trigger_enabled: true, exe_path: null });
  });
});

describe('the profile row', () => {
  const profile = { id: 'acct-1', email: null, display_name: 'Dana', onboarding_completed: 1, work_schedule: '{"mon":[9,17]}', widget_coach_enabled: 1, background_sync: 0, privacy_consent_data: '{"policy_version":"old"}', updated_at: '2026-11-01T00:00:00Z' };

  it('says onboarding is complete only with answers, and keeps the local-only settings out', () => {
    const row = mapProfile({ profile, responses: [], consents: [], sessionEmail: 'dana@example.com' }, ctx);
    expect(row).toMatchObject({ auth_user_id: 'acct-1', email: 'dana@example.com', onboarding_completed: false, onboarding_data: {}, work_schedule: { mon: [9, 17] }, privacy_consent_data: { policy_version: 'old' }, last_synced_at: ctx.generatedAt });
    expect(row.settings_data).toMatchObject({ background_sync: 0, display_name: 'Dana' });
    expect(row.settings_data).not.toHaveProperty('widget_coach_enabled');
  });

  it('carries every answer, a later one of a key winning, and the latest consent', () => {
    const responses = [
      { question_key: 'days', response_value: '[1,2]' },
      { question_key: 'role', response_value: 'not json' },
      { question_key: 'days', response_value: '[3]' },
      { question_key: ' ', response_value: '1' },
      { question_key: 'none' },
    ];
    expect(onboardingData(responses)).toEqual({ days: [3], role: 'not json', none: null });
    const consents = [
      { policy_version: 'v3', accepted_at: '2026-01-01T00:00:00Z', consent_text_hash: 'h3' },
      { policy_version: 'v4', accepted_at: '2026-10-01T00:00:00Z' },
      { policy_version: 'v5', accepted_at: '' },
    ];
    expect(consentData(consents)).toEqual({ policy_version: 'v4', accepted_at: '2026-10-01T00:00:00Z', consent_text_hash: null });
    const row = mapProfile({ profile, responses, consents, sessionEmail: null }, ctx);
    expect(row).toMatchObject({ onboarding_completed: true, onboarding_data: { days: [3] }, privacy_consent_data: { policy_version: 'v4' }, email: null });
  });
});
