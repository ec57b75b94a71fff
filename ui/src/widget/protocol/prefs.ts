// The widget preferences every window shares, in web storage under
// `vantory:widget-prefs`, broadcast on `widget:prefs-changed`.
import { FROM_APP_WINDOWS, type Unlisten } from '../../kit/shell';
import { WIDGET_EVENTS, type WidgetMoment } from '../../kit/notices/widgetMessages';
import type { WidgetTransport } from './transport';

export const WIDGET_PREFS_KEY = 'vantory:widget-prefs';

export interface WidgetPrefs {
  enabled: boolean;
  chime: boolean;
  mutedMoments: string[];
  side: 'left' | 'right';
}

export const DEFAULT_WIDGET_PREFS: WidgetPrefs = { enabled: true, chime: false, mutedMoments: [], side: 'left' };

export function normalizeWidgetPrefs(value: unknown): WidgetPrefs {
  const v = value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  return {
    enabled: typeof v.enabled === 'boolean' ? v.enabled : DEFAULT_WIDGET_PREFS.enabled,
    chime: typeof v.chime === 'boolean' ? v.chime : DEFAULT_WIDGET_PREFS.chime,
    mutedMoments: Array.isArray(v.mutedMoments) ? v.mutedMoments.filter((m): m is string => typeof m === 'string') : [],
    side: v.side === 'right' ? 'right' : 'left',
  };
}

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

export function readWidgetPrefs(): WidgetPrefs {
  try {
    const raw = storage()?.getItem(WIDGET_PREFS_KEY);
    return normalizeWidgetPrefs(raw ? JSON.parse(raw) : null);
  } catch {
    return { ...DEFAULT_WIDGET_PREFS };
  }
}

function store(prefs: WidgetPrefs): void {
  try {
    storage()?.setItem(WIDGET_PREFS_KEY, JSON.stringify(prefs));
  } catch {
    // Storage failures are ignored: the broadcast still carries the change.
  }
}

export function isMomentMuted(moment: WidgetMoment | string | undefined, prefs: WidgetPrefs = readWidgetPrefs()): boolean {
  return moment !== undefined && prefs.mutedMoments.includes(moment);
}

export async function updateWidgetPrefs(patch: Partial<WidgetPrefs>, transport: WidgetTransport): Promise<WidgetPrefs> {
  const next = normalizeWidgetPrefs({ ...readWidgetPrefs(), ...patch });
  store(next);
  await transport.emit(WIDGET_EVENTS.prefsChanged, next).catch(() => undefined);
  return next;
}

/** Calls back on the storage event for the key and on `widget:prefs-changed`. */
export function subscribeWidgetPrefs(callback: (prefs: WidgetPrefs) => void, transport: WidgetTransport): Unlisten {
  const onStorage = (e: StorageEvent) => {
    if (e.key === WIDGET_PREFS_KEY) callback(readWidgetPrefs());
  };
  window.addEventListener('storage', onStorage);
  let released = false;
  let release: Unlisten | null = null;
  transport
    .listen(WIDGET_EVENTS.prefsChanged, FROM_APP_WINDOWS, (payload) => {
      if (payload && typeof payload === 'object') {
        const prefs = normalizeWidgetPrefs(payload);
        store(prefs);
        callback(prefs);
      } else {
        callback(readWidgetPrefs());
      }
    })
    .then((u) => (released ? u() : (release = u)))
    .catch(() => undefined);
  return () => {
    released = true;
    window.removeEventListener('storage', onStorage);
    release?.();
  };
}
