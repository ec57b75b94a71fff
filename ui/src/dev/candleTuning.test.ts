import { beforeEach, describe, expect, it } from 'vitest';
import {
  CANDLE_TUNING_GLOBAL_KEY,
  CANDLE_TUNING_KEY,
  CANDLE_TUNING_VERSION_KEY,
  loadGlobalTuning,
  loadStageTuning,
  mergeStageTuning,
  normalizeTuning,
  profileTuning,
  removeStageTuning,
} from './candleTuning';

const DEFAULTS = { combinedOffset: -315, wickOffset: 53, flameOffset: 200 };

beforeEach(() => localStorage.clear());

describe('loading', () => {
  it.each([
    ['another version', '2025-01-01', { combinedOffset: 1, wickOffset: 2, flameOffset: 3 }, DEFAULTS],
    ['no version', null, { combinedOffset: 1, wickOffset: 2, flameOffset: 3 }, DEFAULTS],
    ['the current version', '2026-02-01', { combinedOffset: 1, wickOffset: 2, flameOffset: 3 }, { combinedOffset: 1, wickOffset: 2, flameOffset: 3 }],
    ['all zero', '2026-02-01', { combinedOffset: 0, wickOffset: 0, flameOffset: 0 }, DEFAULTS],
    ['a missing field', '2026-02-01', { wickOffset: 7 }, { combinedOffset: -315, wickOffset: 7, flameOffset: 200 }],
  ])('%s', (_name, version, stored, expected) => {
    if (version) localStorage.setItem(CANDLE_TUNING_VERSION_KEY, version);
    localStorage.setItem(CANDLE_TUNING_GLOBAL_KEY, JSON.stringify(stored));
    localStorage.setItem(CANDLE_TUNING_KEY, JSON.stringify({ tall: { 3: { wickOffset: 4 } } }));
    expect(loadGlobalTuning()).toEqual(expected);
    expect(localStorage.getItem(CANDLE_TUNING_VERSION_KEY)).toBe('2026-02-01');
    if (version !== '2026-02-01') {
      expect(localStorage.getItem(CANDLE_TUNING_KEY)).toBeNull();
      expect(loadStageTuning()).toEqual({});
    } else {
      expect(loadStageTuning()).toEqual({ tall: { 3: { wickOffset: 4, flameOffset: 0, combinedOffset: 0 } } });
    }
  });

  it('unreadable data gives the defaults and an empty map', () => {
    localStorage.setItem(CANDLE_TUNING_VERSION_KEY, '2026-02-01');
    localStorage.setItem(CANDLE_TUNING_GLOBAL_KEY, '{nope');
    localStorage.setItem(CANDLE_TUNING_KEY, '[1,2]');
    expect(loadGlobalTuning()).toEqual(DEFAULTS);
    expect(loadStageTuning()).toEqual({});
  });
});

describe('normalising and merging', () => {
  it('non-numbers become 0, missing fields the default', () => {
    expect(normalizeTuning({ combinedOffset: 'x', wickOffset: '12' })).toEqual({ combinedOffset: 0, wickOffset: 12, flameOffset: 200 });
  });
  it('stage tuning ignores a missing key or a non-finite stage, merges otherwise', () => {
    expect(mergeStageTuning({}, '', 1, { wickOffset: 1 })).toEqual({});
    expect(mergeStageTuning({}, 'k', Number.NaN, { wickOffset: 1 })).toEqual({});
    const one = mergeStageTuning({}, 'k', 2, { wickOffset: 5 });
    const two = mergeStageTuning(one, 'k', 2, { flameOffset: 9 });
    expect(two).toEqual({ k: { 2: { wickOffset: 5, flameOffset: 9, combinedOffset: 0 } } });
  });
  it('reset removes a stage, a whole key, or nothing', () => {
    const map = { k: { 1: DEFAULTS, 2: DEFAULTS } };
    expect(removeStageTuning(map, 'k', 1)).toEqual({ k: { 2: DEFAULTS } });
    expect(removeStageTuning(map, 'k')).toEqual({});
    expect(removeStageTuning(map, 'other')).toBe(map);
  });
  it('profile tuning needs all three columns finite', () => {
    expect(profileTuning({ candle_global_combined_offset: 1, candle_global_wick_offset: 2, candle_global_flame_offset: 3 })).toEqual({ combinedOffset: 1, wickOffset: 2, flameOffset: 3 });
    expect(profileTuning({ candle_global_combined_offset: 1, candle_global_wick_offset: null, candle_global_flame_offset: 3 })).toBeNull();
  });
});
