// Brings this window to the front; failures are ignored.
import { invoke, isInsideShell, windowLabel } from '../kit/shell';

export async function currentWindowFocus(): Promise<void> {
  if (!isInsideShell()) return;
  await invoke('plugin:window|set_focus', { label: windowLabel() }).catch(() => {});
}
