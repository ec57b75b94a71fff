// Loading one workbook day: four reads in parallel, the latest load wins, a
// background load asked for during a load runs once when it ends.
import { useCallback, useEffect, useRef, useState } from 'react';
import { localData } from '../../kit/data/localData';
import type { AppEntry, TimeEntry } from '../../kit/data/records';
import { getWorkbookNotesRange, type WorkbookNote } from '../../kit/data/workbookNotes';
import { listenDataChanged } from '../../kit/services/dataChanged';
import { addDaysToKey } from '../../kit/services/timeFormat';

export interface LoadedDay {
  day: string;
  entries: TimeEntry[];
  apps: AppEntry[];
  notes: WorkbookNote[];
  iconsDir: string | null;
}

export function useWorkbookDay(day: string, onLoaded: () => void, refreshProjects: () => Promise<unknown>) {
  const [loaded, setLoaded] = useState<LoadedDay | null>(null);
  const [loading, setLoading] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const seq = useRef(0);
  const running = useRef(false);
  const queued = useRef(false);
  const dayRef = useRef(day);
  dayRef.current = day;
  const loadedDay = useRef<string | null>(null);
  const after = useRef(onLoaded);
  after.current = onLoaded;

  const load = useCallback(async (background: boolean): Promise<void> => {
    if (background && running.current) {
      queued.current = true;
      return;
    }
    const mine = ++seq.current;
    const shown = dayRef.current;
    running.current = true;
    if (loadedDay.current === shown) setRefreshing(true);
    else setLoading(true);
    try {
      const [entries, apps, notes, iconsDir] = await Promise.all([
        localData.getTimeEntriesRange(shown, shown),
        localData.getAppEntriesRange({ startDate: addDaysToKey(shown, -1), endDate: addDaysToKey(shown, 1) }),
        getWorkbookNotesRange(shown, shown),
        localData.getAppIconsDir(),
      ]);
      if (mine === seq.current) {
        loadedDay.current = shown;
        setLoaded({ day: shown, entries, apps, notes, iconsDir });
        setError(null);
      }
    } catch (err) {
      console.error('[WORKBOOK] Unable to load day:', err);
      if (mine === seq.current) setError("Couldn't load this day.");
    } finally {
      if (mine === seq.current) {
        setLoading(false);
        setRefreshing(false);
      }
      running.current = false;
      after.current();
      if (queued.current) {
        queued.current = false;
        void load(true);
      }
    }
  }, []);

  useEffect(() => {
    void load(false);
  }, [day, load]);

  useEffect(
    () =>
      listenDataChanged(
        (kind) => {
          if (kind === 'projects') void refreshProjects().catch(() => {}).then(() => load(true));
          else void load(true);
        },
        ['time-entries', 'projects', 'workbook-notes'],
      ),
    [load, refreshProjects],
  );

  const setNotes = useCallback((update: (notes: WorkbookNote[]) => WorkbookNote[]) => setLoaded((l) => (l ? { ...l, notes: update(l.notes) } : l)), []);
  return { loaded, loading, refreshing, error, load, setNotes };
}
