// The notification outcome as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';


describe('the notification outcome', () => {
  replyCases(
    [
      ['show_notification', { success: false, notificationId: 'n1', error: 'no service' }, { success: false, notificationId: 'n1', error: 'no service' }],
      ['dismiss_notification', { success: true, notificationId: 'n1', error: null }, { success: true, notificationId: 'n1', error: null }],
    ],
    [
      ['show_simple_notification', { success: true, notificationId: 'n1' }, 'show_simple_notification answered a record whose error is missing, not a string'],
      ['update_notification_progress', { success: 'yes', notificationId: 'n1', error: null }, 'whose success is a string, not a boolean'],
    ],
  );
});
