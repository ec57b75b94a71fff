// The activity matrix: the input counts as the backend sends them. It only
// listens; the metrics service belongs to the tracker.
import { useEffect, useState } from 'react';
import { FROM_BACKEND, listenFrom, type Unlisten } from '../../kit/shell';
import { useTimeTracking } from '../../tracker/trackingContext';
import { Pills } from './Pills';

type Metrics = Record<string, unknown>;
const num = (m: Metrics | null, ...keys: string[]) => {
  for (const k of keys) if (typeof m?.[k] === 'number') return m[k];
  return 0;
};

export function ActivityStream() {
  const { isTracking } = useTimeTracking();
  const [wanted, setWanted] = useState(false);
  const [metrics, setMetrics] = useState<Metrics | null>(null);
  const streaming = wanted && isTracking;
  useEffect(() => {
    if (!streaming) return;
    let live = true;
    let off: Unlisten | null = null;
    listenFrom('activity-metrics', FROM_BACKEND, (payload) => {
      if (payload && typeof payload === 'object') setMetrics(payload as Metrics);
    })
      .then((u) => (live ? (off = u) : u()))
      .catch((err: unknown) => console.error('[TRACKING_DEBUGGER] activity stream:', err));
    return () => {
      live = false;
      off?.();
    };
  }, [streaming]);
  const chips: [string, string][] = [
    ['Keystrokes', String(num(metrics, 'keystrokes'))],
    ['Clicks', String(num(metrics, 'total_clicks', 'totalClicks'))],
    ['Left', String(num(metrics, 'left_clicks', 'leftClicks'))],
    ['Right', String(num(metrics, 'right_clicks', 'rightClicks'))],
    ['Middle', String(num(metrics, 'middle_clicks', 'middleClicks'))],
    ['Scrolls', String(num(metrics, 'scroll_count', 'scrollCount'))],
    ['Scroll distance', `${(num(metrics, 'scroll_distance', 'scrollDistance') / 120).toFixed(1)} notches`],
    ['Pointer distance', `${(num(metrics, 'mouse_distance', 'mouseDistance') / 1000).toFixed(1)} m`],
  ];
  return (
    <section className="dev-card" aria-labelledby="dev-activity">
      <h3 id="dev-activity">Activity matrix</h3>
      <button type="button" onClick={() => setWanted((w) => !w)}>
        {wanted ? 'Stop stream' : 'Start stream'}
      </button>
      <span className="dev-tag">{streaming ? (metrics ? 'Streaming' : 'Waiting…') : 'Inactive'}</span>
      <Pills items={chips} />
    </section>
  );
}
