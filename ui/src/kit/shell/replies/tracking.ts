// Replies of the tracking services the tracker reads while it runs
// (services/activity_metrics.cpp, services/foreground_app.cpp).
import { nullable, number, record, reply, text } from './read';

/** The input counters since the metrics last started or were reset. */
export interface ActivityMetrics {
  keystrokes: number;
  mouse_clicks: number;
  left_clicks: number;
  right_clicks: number;
  middle_clicks: number;
  scroll_events: number;
  scroll_distance_units: number;
  mouse_distance_px: number;
  /** Epoch milliseconds of the start or the last reset. */
  session_start: number;
  /** Epoch milliseconds of this reading. */
  last_updated: number;
}

/** The application of the window in the foreground ("unknown" when its process is gone). */
export interface ForegroundApp {
  app_name: string;
  window_title: string;
  exe_path: string | null;
}

export const activityMetrics = reply(
  record<ActivityMetrics>({
    keystrokes: number,
    mouse_clicks: number,
    left_clicks: number,
    right_clicks: number,
    middle_clicks: number,
    scroll_events: number,
    scroll_distance_units: number,
    mouse_distance_px: number,
    session_start: number,
    last_updated: number,
  }),
);

/** None when no desktop answers or no window is in the foreground. */
export const activeAppWindow = reply(nullable(record<ForegroundApp>({ app_name: text, window_title: text, exe_path: nullable(text) })));
