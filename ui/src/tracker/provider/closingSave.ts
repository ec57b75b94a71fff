// Quit from the tray: the shell sends "app-closing" and exits once the tracker
// window answers "app-closing:saved" (or at its own deadline). The tracker
// window ends a running entry first, so quitting loses no tracked time.
import { emit, FROM_BACKEND, listenFrom, type Unlisten } from '../../kit/shell';

export const APP_CLOSING = 'app-closing';
export const APP_CLOSING_SAVED = 'app-closing:saved';

/** Answers the first "app-closing" once `saveRunning` has settled; a failed save still answers. */
export function watchAppClosing(saveRunning: () => Promise<void>): Promise<Unlisten> {
  let handled = false;
  return listenFrom(APP_CLOSING, FROM_BACKEND, () => {
    if (handled) return;
    handled = true;
    void (async () => {
      try {
        await saveRunning();
      } catch (err) {
        console.error('[TIME_TRACKER] saving the running entry on quit failed:', err);
      }
      await emit(APP_CLOSING_SAVED).catch(() => undefined);
    })();
  });
}
