// The release notes entry of the running version in the updates list.
import { useEffect, useState } from 'react';
import { pushNotification } from '../relay/dashboardActions';
import { dashboardState } from '../relay/dashboardStores';

export const BELL_READ_KEY = 'vantory:bell-whats-new-read';

declare const __APP_VERSION__: string;

/** Release notes the interface ships; the settings' help page lists the same. */
const RELEASES: Record<string, { date: string; changes: string[]; description?: string }> = {};

export function useWhatsNewVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    const v = typeof __APP_VERSION__ === 'string' ? __APP_VERSION__ : '';
    const entry = RELEASES[v];
    if (!entry) return;
    setVersion(v);
    const id = `whats-new-${v}`;
    if (dashboardState.get().notifications.some((n) => n.id === id)) return;
    let read = false;
    try {
      read = window.localStorage.getItem(BELL_READ_KEY) === v;
    } catch {
      read = false;
    }
    const labels = entry.changes.slice(0, 3).map((c, i) => (i ? c.trim().charAt(0).toLowerCase() + c.trim().slice(1) : c.trim()));
    pushNotification({ id, kind: 'update', icon: 'info', title: `What's new in ${v}`, body: labels.length ? `${labels.join(', ')}.` : (entry.description ?? ''), time: 'Today', unread: !read });
  }, []);
  return version;
}
