// Input counters: the per-checkpoint delta and the 0–100 intensity score.
import type { ActivityMetricsRecord } from '../../kit/data/records';
import type { ActivityMetricsSnapshot } from '../../kit/data/trackerData';

export type { ActivityMetricsSnapshot };

/** What a checkpoint adds to its entry's activity totals: the store's record of them. */
export type ActivityDelta = ActivityMetricsRecord;

export const ZERO_DELTA: ActivityDelta = {
  left_clicks: 0, right_clicks: 0, middle_clicks: 0, total_clicks: 0, keystrokes: 0, scroll_count: 0, mouse_distance: 0, intensity: 0,
};

export interface IntensityInput {
  keys: number;
  clicks: number;
  scrolls: number;
  mouseDistancePx: number;
}

/** n = keys + 4 × clicks + 2 × scrolls + pixels ÷ 200; score = 100 × (1 − e^(−n/10)). */
export function computeIntensityScore({ keys, clicks, scrolls, mouseDistancePx }: IntensityInput): number {
  const n = (keys || 0) + 4 * (clicks || 0) + 2 * (scrolls || 0) + (mouseDistancePx || 0) / 200;
  if (!Number.isFinite(n) || n <= 0) return 0;
  return Math.min(100, Math.max(0, Math.round(100 * (1 - Math.exp(-n / 10)))));
}

/** A counter that went backwards (counters were reset) gives 0, never a negative count. */
const since = (now: number, base: number) => {
  const d = (Number(now) || 0) - (Number(base) || 0);
  return d > 0 ? d : 0;
};

export function metricsDelta(base: ActivityMetricsSnapshot, now: ActivityMetricsSnapshot): ActivityDelta {
  const delta = {
    left_clicks: since(now.left_clicks, base.left_clicks),
    right_clicks: since(now.right_clicks, base.right_clicks),
    middle_clicks: since(now.middle_clicks, base.middle_clicks),
    total_clicks: since(now.mouse_clicks, base.mouse_clicks),
    keystrokes: since(now.keystrokes, base.keystrokes),
    scroll_count: since(now.scroll_events, base.scroll_events),
    mouse_distance: since(now.mouse_distance_px, base.mouse_distance_px),
    intensity: 0,
  };
  delta.intensity = computeIntensityScore({
    keys: delta.keystrokes,
    clicks: delta.total_clicks,
    scrolls: delta.scroll_count,
    mouseDistancePx: delta.mouse_distance,
  });
  return delta;
}
