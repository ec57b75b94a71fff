// Replies of the desktop notification commands (services/notification_service.cpp).
import { boolean, nullable, record, reply, text } from './read';

/** What became of a notification asked for: shown (or changed) or not, and why not. */
export interface NotificationOutcome {
  success: boolean;
  notificationId: string;
  /** Why it failed; null when it did not. */
  error: string | null;
}

export const notificationOutcome = reply(record<NotificationOutcome>({ success: boolean, notificationId: text, error: nullable(text) }));
