import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyPlatformClass, detectPlatform, platformFromText } from './platform';
import { getInputModality, trackInputModality } from './inputModality';
import { LOCAL_TOGGLES, getLocalToggle, isLocalToggleOn, setLocalToggle, setLocalToggleOn, type LocalToggleId } from './localToggles';
import { durationBucket, getTelemetryConsent, setTelemetryConsent } from './telemetry';
import { appDisplayName, appIdFromName, isKnownAppId, knownAppMark } from './knownApps';
import { openExternalUrl } from './openExternalUrl';
import { installFakeBridge } from '../../testing/fakeBridge';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  delete window.__vantory;
});

describe('platform', () => {
  it.each([
    ['Win32', 'windows'],
    ['WINDOWS NT', 'windows'],
    ['MacIntel', 'macos'],
    ['Darwin; mac os x; win-compatible', 'macos'],
    ['Linux x86_64', 'linux'],
    ['Plan9', 'unknown'],
  ])('%j → %s', (text, platform) => expect(platformFromText(text)).toBe(platform));

  it('detects from the navigator and sets one platform class on root and body', () => {
    vi.spyOn(navigator, 'platform', 'get').mockReturnValue('Linux x86_64');
    expect(detectPlatform()).toBe('linux');
    document.body.classList.add('platform-windows');
    expect(applyPlatformClass('linux')).toBe('linux');
    for (const el of [document.documentElement, document.body]) {
      expect(el.getAttribute('data-platform')).toBe('linux');
      expect([...el.classList].filter((c) => c.startsWith('platform-'))).toEqual(['platform-linux']);
    }
  });
});

describe('input modality', () => {
  it.each([
    [{ key: 'Shift' }, 'pointer'],
    [{ key: 'CapsLock' }, 'pointer'],
    [{ key: 'c', ctrlKey: true }, 'pointer'],
    [{ key: 'k', metaKey: true }, 'pointer'],
    [{ key: '' }, 'pointer'],
    [{ key: 'Tab' }, 'keyboard'],
    [{ key: 'a' }, 'keyboard'],
  ])('key %j → %s', (init, modality) => {
    const el = document.createElement('div');
    const stop = trackInputModality(window, el);
    expect(el.getAttribute('data-input')).toBe('pointer');
    window.dispatchEvent(new KeyboardEvent('keydown', init));
    expect(getInputModality(el)).toBe(modality);
    stop();
  });

  it('a pointer press switches back, and nothing happens after stopping', () => {
    const el = document.createElement('div');
    const stop = trackInputModality(window, el);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab' }));
    window.dispatchEvent(new Event('pointerdown'));
    expect(getInputModality(el)).toBe('pointer');
    stop();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab' }));
    expect(getInputModality(el)).toBe('pointer');
  });
});

describe('local toggles', () => {
  const ids = Object.keys(LOCAL_TOGGLES) as LocalToggleId[];
  it('with storage unavailable every toggle reads its default', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(ids.map(getLocalToggle)).toEqual(['1', '0', '1', 'timeline', 'm', '']);
    expect(() => setLocalToggle('popup-size', 'l')).not.toThrow();
  });
  it('stores texts and on/off flags under their keys', () => {
    setLocalToggleOn('count-voice-as-activity', true);
    setLocalToggle('popup-size', 'l');
    expect(localStorage.getItem('vantory:count-voice-as-activity')).toBe('1');
    expect(isLocalToggleOn('count-voice-as-activity')).toBe(true);
    expect(getLocalToggle('popup-size')).toBe('l');
    expect(ids.every((id) => LOCAL_TOGGLES[id].key.startsWith('vantory:'))).toBe(true);
  });
});

describe('telemetry', () => {
  it.each([
    [0, '<5m'],
    [269, '<5m'],
    [270, '5-15m'],
    [869, '5-15m'],
    [899, '15-30m'],
    [900, '15-30m'],
    [1800, '30-60m'],
    [3600, '1-2h'],
    [7200, '2-4h'],
    [14400, '4h+'],
    [-500, '<5m'],
  ])('durationBucket(%d) = %s', (s, bucket) => expect(durationBucket(s)).toBe(bucket));

  it('merges boolean flags and keeps only booleans when reading', () => {
    localStorage.setItem('vantory:telemetry-consent', JSON.stringify({ crashReporting: 'yes', anonymousUsage: false, extra: 1 }));
    expect(getTelemetryConsent()).toEqual({ anonymousUsage: false });
    setTelemetryConsent({ crashReporting: true });
    expect(getTelemetryConsent()).toEqual({ crashReporting: true, anonymousUsage: false });
    localStorage.setItem('vantory:telemetry-consent', '{broken');
    expect(getTelemetryConsent()).toEqual({});
  });
});

describe('known applications', () => {
  it.each([
    ['Code.exe', 'vscode'],
    ['CODE.EXE', 'vscode'],
    ['  Visual Studio Code ', 'vscode'],
    ['chrome', 'chrome'],
    ['Figma.exe', 'figma'],
    ['My App 2', 'my-app-2'],
    ['   ', 'unknown'],
    ['日本語', 'app'],
    ['Café Noir', 'cafe-noir'],
    ['codex', 'codex'],
  ])('appIdFromName(%j) = %s', (name, id) => expect(appIdFromName(name)).toBe(id));

  it('display names and brand marks', () => {
    expect(appDisplayName('slack', '  ')).toBe('Slack');
    expect(appDisplayName('slack', ' Team chat ')).toBe('Team chat');
    expect(appDisplayName('my-app', undefined)).toBe('my-app');
    expect(isKnownAppId('notion')).toBe(true);
    expect(isKnownAppId('my-app')).toBe(false);
    expect(knownAppMark('figma')).toMatch(/^data:image\/svg\+xml,/);
  });
});

describe('openExternalUrl', () => {
  it('opens a new tab outside the shell, nothing for an empty address', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalUrl('');
    expect(open).not.toHaveBeenCalled();
    await openExternalUrl('https://example.org');
    expect(open).toHaveBeenCalledWith('https://example.org', '_blank', 'noopener,noreferrer');
  });
  it('inside the shell uses the opener', async () => {
    const fake = installFakeBridge();
    fake.handlers.set('plugin:opener|open_url', () => null);
    await openExternalUrl('https://example.org');
    expect(fake.calls).toEqual([{ cmd: 'plugin:opener|open_url', args: { url: 'https://example.org' } }]);
  });
});
