// The readings of the tracking services as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const METRICS = {
  keystrokes: 12,
  mouse_clicks: 3,
  left_clicks: 2,
  right_clicks: 1,
  middle_clicks: 0,
  scroll_events: 4,
  scroll_distance_units: 40,
  mouse_distance_px: 900,
  session_start: 1772355600000,
  last_updated: 1772355660000,
};
const FOREGROUND = { app_name: 'code', window_title: 'main.ts', exe_path: null };

describe('the readings of the tracking services', () => {
  replyCases(
    [
      ['get_activity_metrics', METRICS, METRICS],
      ['get_active_app_window', FOREGROUND, FOREGROUND],
      ['get_active_app_window', null, null],
    ],
    [
      ['get_activity_metrics', { ...METRICS, session_start: undefined }, 'get_activity_metrics answered a record whose session_start is missing, not a number'],
      ['get_active_app_window', { ...FOREGROUND, window_title: null }, 'get_active_app_window answered a record whose window_title is null, not a string'],
    ],
  );
});
