// The macOS step's permission for window titles (Screen Recording): what the
// backend answers, and what one press of "Open System Settings" does.
//
//   granted / not_required ─▶ allowed, nothing more to do
//   not_granted, first ask ─▶ the system's own prompt; remembered as asked
//   not_granted, asked     ─▶ System Settings opened (asked), or it failed
import { invoke, isInsideShell } from '../../kit/shell';

export type CaptureStatus = 'granted' | 'not_granted' | 'not_required' | 'unknown';
export type AskState = 'idle' | 'asking' | 'asked' | 'failed';

export const ASKED_KEY = 'vantory:screen-capture-asked';

export const readCaptureStatus = (value: unknown): CaptureStatus =>
  value === 'granted' || value === 'not_granted' || value === 'not_required' ? value : 'unknown';

export const captureAllowed = (s: CaptureStatus) => s === 'granted' || s === 'not_required';

/** The permission now; outside the shell, or when the call fails, "unknown". */
export async function captureStatus(): Promise<CaptureStatus> {
  if (!isInsideShell()) return 'unknown';
  try {
    return readCaptureStatus(await invoke('screen_capture_status'));
  } catch {
    return 'unknown';
  }
}

function askedBefore(): boolean {
  try {
    return localStorage.getItem(ASKED_KEY) === '1';
  } catch {
    return false;
  }
}

function rememberAsked(): void {
  try {
    localStorage.setItem(ASKED_KEY, '1');
  } catch {
    // Without storage the next press asks the system again, which is harmless.
  }
}

/** One press of "Open System Settings": the permission it leaves and how the asking went. */
export async function askForCapture(): Promise<{ status: CaptureStatus; ask: AskState }> {
  let status: CaptureStatus;
  try {
    status = readCaptureStatus(await invoke('request_screen_capture'));
  } catch {
    status = 'unknown';
  }
  if (captureAllowed(status)) return { status, ask: 'idle' };
  if (status === 'not_granted' && !askedBefore()) {
    rememberAsked();
    return { status, ask: 'asked' };
  }
  try {
    return { status, ask: (await invoke('open_screen_capture_settings')) === true ? 'asked' : 'failed' };
  } catch {
    return { status, ask: 'failed' };
  }
}
