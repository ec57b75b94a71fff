// Replies of the desktop services: voice as activity and the global shortcut.
import { boolean, nullable, record, reply, text } from './read';

/** Voice as activity (services::mic_activity_status). */
export interface MicActivityStatus {
  enabled: boolean;
  supported: boolean;
}

/** The global shortcut (services::GlobalShortcutStatus::to_json). */
export interface GlobalShortcutStatus {
  wanted: boolean;
  registered: boolean;
  acceleratorLabel: string;
  /** Why the last registration failed; null when it did not. */
  error: string | null;
}

export const micActivityStatus = reply(record<MicActivityStatus>({ enabled: boolean, supported: boolean }));
export const globalShortcutStatus = reply(
  record<GlobalShortcutStatus>({ wanted: boolean, registered: boolean, acceleratorLabel: text, error: nullable(text) }),
);
