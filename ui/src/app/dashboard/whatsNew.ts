// The release notes entry of the running version in the updates list.
import { useEffect, useState } from 'react';
import { pushNotification } from '../../kit/data/dashboardActions';
import { dashboardState } from '../../kit/data/dashboardStores';
import { findReleaseNote, getAppVersion, RELEASE_NOTES } from '../../user/appVersion';
import { currentDayKey, formatDayLabel } from '../../kit/data/ranges';

export const BELL_READ_KEY = 'vantory:bell-whats-new-read';

/** When the release came out, as the updates list shows it: "Today", else its day and short month (3 Oct). */
export function releaseTimeText(date: string, today: string = currentDayKey()): string {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(date)) return '';
  return date === today ? 'Today' : formatDayLabel(date);
}

/** Puts the running version's release note in the updates list (once); false when it has none. */
function announce(v: string): boolean {
  const entry = findReleaseNote(RELEASE_NOTES, v);
  if (!entry) return false;
  const id = `whats-new-${v}`;
  if (dashboardState.get().notifications.some((n) => n.id === id)) return true;
  let read = false;
  try {
    read = window.localStorage.getItem(BELL_READ_KEY) === v;
  } catch {
    read = false;
  }
  const labels = entry.changes.slice(0, 3).map((c, i) => (i ? c.label.trim().charAt(0).toLowerCase() + c.label.trim().slice(1) : c.label.trim()));
  pushNotification({ id, kind: 'update', icon: 'info', title: `What's new in ${v}`, body: labels.length ? `${labels.join(', ')}.` : entry.description, time: releaseTimeText(entry.date), unread: !read });
  return true;
}

export function useWhatsNewVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let gone = false;
    void getAppVersion().then((v) => {
      if (!gone && announce(v)) setVersion(v);
    });
    return () => {
      gone = true;
    };
  }, []);
  return version;
}
