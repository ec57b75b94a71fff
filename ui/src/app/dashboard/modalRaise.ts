// A modal dialog of the dashboard brings its window to the front as it opens.
// Another window of the app can lie over the dashboard while the dashboard
// holds the keyboard (the tracker popup, centred as the dialogs are): the
// dialog's buttons would be under it, and a click on the dimmed page around the
// dialog answers it "Cancel", so the person could not answer it at all.
import { currentWindowFocus } from '../../cloud/windowFocus';
import { openModalDialogs, watchDialogs } from './topLayer';

export function raiseOnModal(raise: () => Promise<void> = currentWindowFocus): () => void {
  let open = new Set(openModalDialogs());
  return watchDialogs(() => {
    const now = openModalDialogs();
    const opened = now.some((d) => !open.has(d));
    open = new Set(now);
    // A window still hidden (made hidden until ready) is shown by its own opening.
    if (opened && document.visibilityState === 'visible') void raise();
  });
}
