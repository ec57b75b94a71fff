// Keeps the tray's quick actions and the global shortcut in step with tracking.
import { useEffect, useRef, useState } from 'react';
import { localData } from '../../kit/data/localData';
import { listenDataChanged } from '../../kit/services/dataChanged';
import { isLocalToggleOn } from '../../kit/services/localToggles';
import { FROM_APP_WINDOWS, invoke, listenFrom } from '../../kit/shell';
import { useSteadyTracking } from '../trackingContext';
import { buildTrayModel, EMPTY_TRAY_MODEL, TRAY_PROJECT_READ_LIMIT, trayModelKey, type TrayProject } from './trayModel';

const DEBOUNCE_MS = 300;

export function useTrayQuickActions({ active, trackingReady }: { active: boolean; trackingReady: boolean }) {
  const t = useSteadyTracking();
  const [wish, setWish] = useState(() => isLocalToggleOn('global-shortcut-enabled'));
  const [projects, setProjects] = useState<TrayProject[]>([]);
  const [trigger, setTrigger] = useState(0);
  const lastKey = useRef<string | null>(null);

  useEffect(() => {
    if (!active) return;
    const release = listenFrom('quick-actions:shortcut-preference', FROM_APP_WINDOWS, (p) => setWish(Boolean((p as { enabled?: unknown } | null)?.enabled)));
    return () => void release.then((u) => u());
  }, [active]);

  useEffect(() => {
    if (!active) return;
    invoke('set_global_shortcut_enabled', { enabled: wish && trackingReady }).catch((err) => console.warn('[QuickActions] set_global_shortcut_enabled failed:', err));
  }, [active, wish, trackingReady]);

  useEffect(() => {
    if (!active || !trackingReady) return;
    return listenDataChanged(() => setTrigger((n) => n + 1), ['time-entries', 'projects']);
  }, [active, trackingReady]);

  const activeId = t.activeProject?.id ?? null;
  useEffect(() => {
    if (!active || !trackingReady) {
      setProjects([]);
      return;
    }
    const timer = setTimeout(() => {
      localData
        .getTrayProjects(TRAY_PROJECT_READ_LIMIT)
        .then((rows) => setProjects(rows.map((p) => ({ id: p.id, name: p.name }))))
        .catch((err) => {
          console.warn('[QuickActions] tray projects read failed:', err);
          setProjects([]);
        });
    }, DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [active, trackingReady, t.isTracking, activeId, trigger]);

  const onBreak = t.templateBreakActive || t.currentEntry?.entry_type === 'break';
  const model = buildTrayModel({
    ready: trackingReady,
    isTracking: t.isTracking,
    onBreak,
    activeProject: t.activeProject ? { id: t.activeProject.id, name: t.activeProject.name } : null,
    projects,
  });
  const key = trayModelKey(model);
  useEffect(() => {
    if (!active || key === lastKey.current) return;
    lastKey.current = key;
    invoke('set_tray_quick_actions', { model: JSON.parse(JSON.stringify(model)) }).catch((err) => {
      console.warn('[QuickActions] set_tray_quick_actions failed:', err);
      lastKey.current = null;
    });
    // The model follows from the key.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, key]);

  useEffect(() => {
    if (!active) return;
    return () => {
      lastKey.current = null;
      invoke('set_global_shortcut_enabled', { enabled: false }).catch(() => undefined);
      invoke('set_tray_quick_actions', { model: EMPTY_TRAY_MODEL }).catch(() => undefined);
    };
  }, [active]);
}
