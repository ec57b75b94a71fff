// Each put-away of the popup's window (its close control, the window
// manager's close, the backend's "app:hidden") is counted, so that a window
// set-up that began before one does not show the window again.
import { FROM_BACKEND, currentWindow, listenFrom, type Unlisten } from '../../kit/shell';

let putAways = 0;

export const putAwayCount = () => putAways;

export function notePutAway(): void {
  putAways++;
}

/** Counts the backend's "app:hidden" (sent when the window is closed) as a put-away. */
export function watchPutAway(): Promise<Unlisten> {
  return listenFrom('app:hidden', FROM_BACKEND, notePutAway);
}

/** The popup's close control: counted at once, before the backend's word arrives. */
export function closePopupWindow(): void {
  notePutAway();
  void currentWindow()?.close();
}
