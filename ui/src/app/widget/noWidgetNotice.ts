// Why the tray's "Show widget" shows nothing on a desktop without a compositing
// manager: a desktop notification says it, and where no notification service
// takes one, the tracker popup comes up with the same words, where the person
// who asked looks next.
import { invoke } from '../../kit/shell';
import { getNotificationManager } from '../../kit/notices/notificationManager';
import { pushNotice, withdrawNotice } from '../../kit/notices/notices';
import { IN_APP_NOTICE_TTL_MS } from '../../kit/notices/inAppNotices';
import { NO_COMPOSITOR_TEXT } from '../../widget/host/tryMoment';

export const NO_WIDGET_TITLE = 'The widget can’t be shown';

const NOTICE_ID = 'widget-no-compositor';

export async function sayWhyNoWidget(): Promise<void> {
  const sent = await getNotificationManager().showSimple(NO_WIDGET_TITLE, NO_COMPOSITOR_TEXT, 'warning');
  if (sent.success) return;
  pushNotice({
    id: NOTICE_ID, priority: 'app', title: NO_WIDGET_TITLE, text: NO_COMPOSITOR_TEXT,
    actions: [], ttlMs: IN_APP_NOTICE_TTL_MS, moment: 'widget-no-compositor',
  });
  try {
    await invoke('plugin:window|show', { label: 'main' });
    await invoke('plugin:window|unminimize', { label: 'main' });
    await invoke('plugin:window|set_focus', { label: 'main' });
  } catch (err) {
    console.warn('[APP] Unable to bring up the tracker window:', err);
  }
}

/** A compositing manager runs again: the popup's word why no longer holds. */
export function takeBackWhyNoWidget(): void {
  withdrawNotice(NOTICE_ID);
}
