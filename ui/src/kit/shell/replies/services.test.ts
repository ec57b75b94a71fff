// The replies of the desktop services as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const SHORTCUT = { wanted: true, registered: false, acceleratorLabel: 'Ctrl+Alt+Shift+L', error: 'grab failed' };

describe('the replies of the desktop services', () => {
  replyCases(
    [
      ['get_mic_activity_status', { enabled: true, supported: true }, { enabled: true, supported: true }],
      ['get_global_shortcut_status', SHORTCUT, SHORTCUT],
      ['get_global_shortcut_status', { ...SHORTCUT, error: null }, { ...SHORTCUT, error: null }],
      // A key the interface does not declare is left behind.
      ['set_global_shortcut_enabled', { ...SHORTCUT, extra: 1 }, SHORTCUT],
    ],
    [
      ['get_mic_activity_status', null, 'get_mic_activity_status answered null, not a record'],
      ['get_mic_activity_status', [], 'get_mic_activity_status answered a list, not a record'],
      ['get_mic_activity_status', { enabled: true }, 'get_mic_activity_status answered a record whose supported is missing'],
      ['set_mic_activity_enabled', { enabled: 'yes', supported: true }, 'set_mic_activity_enabled answered a record whose enabled is a string'],
      ['get_global_shortcut_status', { ...SHORTCUT, error: 3 }, 'get_global_shortcut_status answered a record whose error is a number'],
      ['get_global_shortcut_status', 'ok', 'get_global_shortcut_status answered a string, not a record'],
    ],
  );
});
