// The widget's device preferences as the settings change them. The widget
// window reads the same local storage key (and hears the storage event).

export interface WidgetPrefs {
  enabled: boolean;
  chime: boolean;
  mutedMoments: string[];
  side: 'left' | 'right';
}

export const WIDGET_PREFS_KEY = 'vantory:widget-prefs';
const DEFAULTS: WidgetPrefs = { enabled: true, chime: true, mutedMoments: [], side: 'right' };

export function readWidgetPrefs(): WidgetPrefs {
  try {
    const v = JSON.parse(window.localStorage.getItem(WIDGET_PREFS_KEY) ?? 'null') as Partial<WidgetPrefs> | null;
    if (!v || typeof v !== 'object') return { ...DEFAULTS };
    return {
      enabled: typeof v.enabled === 'boolean' ? v.enabled : DEFAULTS.enabled,
      chime: typeof v.chime === 'boolean' ? v.chime : DEFAULTS.chime,
      mutedMoments: Array.isArray(v.mutedMoments) ? v.mutedMoments.filter((k): k is string => typeof k === 'string') : [],
      side: v.side === 'left' ? 'left' : 'right',
    };
  } catch {
    return { ...DEFAULTS };
  }
}

export function updateWidgetPrefs(patch: Partial<WidgetPrefs>): WidgetPrefs {
  const next = { ...readWidgetPrefs(), ...patch };
  try {
    window.localStorage.setItem(WIDGET_PREFS_KEY, JSON.stringify(next));
  } catch {
    // Unavailable storage: the change lasts for this dialog only.
  }
  return next;
}
