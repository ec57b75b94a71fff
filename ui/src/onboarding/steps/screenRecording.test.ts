import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { ASKED_KEY, askForCapture, captureStatus } from './screenRecording';

let fake: FakeBridge;
beforeEach(() => {
  localStorage.clear();
  fake = installFakeBridge('main');
});
afterEach(() => fake.uninstall());

const fails = () => {
  throw new Error('no permission service');
};

describe('the Screen Recording permission', () => {
  it.each<[string, () => unknown, string]>([
    ['granted', () => 'granted', 'granted'],
    ['not granted', () => 'not_granted', 'not_granted'],
    ['not required', () => 'not_required', 'not_required'],
    ['an answer it does not know', () => 'restricted', 'unknown'],
    ['a failed call', fails, 'unknown'],
  ])('%s reads as %s', async (_n, answer, want) => {
    fake.handlers.set('screen_capture_status', answer);
    expect(await captureStatus()).toBe(want);
  });

  it('reads as unknown outside the shell', async () => {
    fake.uninstall();
    expect(await captureStatus()).toBe('unknown');
  });
});

describe('Open System Settings', () => {
  it.each<[string, string | null, () => unknown, (() => unknown) | null, object, string[], string | null]>([
    ['granted at once ends there', null, () => 'granted', null, { status: 'granted', ask: 'idle' }, ['request_screen_capture'], null],
    ['not required ends there', null, () => 'not_required', null, { status: 'not_required', ask: 'idle' }, ['request_screen_capture'], null],
    ['not granted the first time counts as asked and is remembered', null, () => 'not_granted', null, { status: 'not_granted', ask: 'asked' }, ['request_screen_capture'], '1'],
    ['not granted once asked opens System Settings', '1', () => 'not_granted', () => true, { status: 'not_granted', ask: 'asked' }, ['request_screen_capture', 'open_screen_capture_settings'], '1'],
    ['System Settings that do not open have failed', '1', () => 'not_granted', () => false, { status: 'not_granted', ask: 'failed' }, ['request_screen_capture', 'open_screen_capture_settings'], '1'],
    ['a failed request counts as unknown and tries System Settings', null, fails, fails, { status: 'unknown', ask: 'failed' }, ['request_screen_capture', 'open_screen_capture_settings'], null],
  ])('%s', async (_n, stored, request, open, want, calls, storedAfter) => {
    if (stored) localStorage.setItem(ASKED_KEY, stored);
    fake.handlers.set('request_screen_capture', request);
    if (open) fake.handlers.set('open_screen_capture_settings', open);
    expect(await askForCapture()).toEqual(want);
    expect(fake.calls.map((c) => c.cmd)).toEqual(calls);
    expect(localStorage.getItem(ASKED_KEY)).toBe(storedAfter);
  });
});
