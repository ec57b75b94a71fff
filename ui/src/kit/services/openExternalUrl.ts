import { invoke, isInsideShell } from '../shell';

/** Opens an address with the system's handler (a new tab outside the shell). */
export async function openExternalUrl(url: string): Promise<void> {
  if (!url) return;
  if (isInsideShell()) {
    await invoke('plugin:opener|open_url', { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
