// Preferences kept only in this machine's web-view storage.

export const LOCAL_TOGGLES = {
  'global-shortcut-enabled': { key: 'vantory:global-shortcut-enabled', default: '1' },
  'count-voice-as-activity': { key: 'vantory:count-voice-as-activity', default: '0' },
  'app-suggestions-enabled': { key: 'vantory:app-suggestions-enabled', default: '1' },
  'workbook-view': { key: 'vantory:workbook-view', default: 'timeline' },
  'popup-size': { key: 'vantory:popup-size', default: 'm' },
  // Whole minutes of the tracker popup's custom break, "" until one is applied.
  'custom-break-minutes': { key: 'vantory:custom-break-minutes', default: '' },
} as const;

export type LocalToggleId = keyof typeof LOCAL_TOGGLES;

export function getLocalToggle(id: LocalToggleId): string {
  const toggle = LOCAL_TOGGLES[id];
  try {
    return window.localStorage.getItem(toggle.key) ?? toggle.default;
  } catch {
    return toggle.default;
  }
}

export function setLocalToggle(id: LocalToggleId, value: string): void {
  try {
    window.localStorage.setItem(LOCAL_TOGGLES[id].key, value);
  } catch {
    // Unavailable storage: the preference lasts for this document only.
  }
}

export const isLocalToggleOn = (id: LocalToggleId) => getLocalToggle(id) === '1';
export const setLocalToggleOn = (id: LocalToggleId, on: boolean) => setLocalToggle(id, on ? '1' : '0');
