// While the updates panel is open, everything in it counts as read, including
// an entry that arrives while it shows (the running version's notes are read
// after the window opens, so a quick click on the bell can come before them).
import { useEffect } from 'react';
import { markAllRead } from '../../kit/data/dashboardActions';
import { useDashboardSelector } from '../../kit/data/useDashboard';
import type { DashboardState } from '../../kit/data/dashboardStores';
import { BELL_READ_KEY } from './whatsNew';

const selectUnread = (s: DashboardState) => s.unread;

export function useUpdatesReadWhileOpen(open: boolean, version: string | null): void {
  const unread = useDashboardSelector(selectUnread);
  useEffect(() => {
    if (!open) return;
    markAllRead();
    if (!version) return;
    try {
      window.localStorage.setItem(BELL_READ_KEY, version);
    } catch {
      // Unwritable storage: the entry shows as unread next time.
    }
  }, [open, version, unread]);
}
