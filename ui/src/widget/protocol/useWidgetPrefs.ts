// The widget's preferences for a window that shows them: drawn at once, then
// stored and announced to every window, and followed when another changes them.
import { useCallback, useEffect, useState } from 'react';
import { normalizeWidgetPrefs, readWidgetPrefs, subscribeWidgetPrefs, updateWidgetPrefs, type WidgetPrefs } from './prefs';
import { shellTransport } from './transport';

export function useWidgetPrefs(): [WidgetPrefs, (patch: Partial<WidgetPrefs>) => void] {
  const [prefs, setPrefs] = useState(readWidgetPrefs);
  useEffect(() => subscribeWidgetPrefs(setPrefs, shellTransport), []);
  const update = useCallback((patch: Partial<WidgetPrefs>) => {
    setPrefs((p) => normalizeWidgetPrefs({ ...p, ...patch }));
    void updateWidgetPrefs(patch, shellTransport).then(setPrefs);
  }, []);
  return [prefs, update];
}
