// The recap's frame around the timeline page: it waits for the page to say it
// is ready, sends it the day (again on every change of day or theme), and
// takes the page's reported height.
import { useEffect, useRef, useState } from 'react';
import { fromExpectedWindow, isReady, normalizeTheme, readSize, TIMELINE_DAY, timelineFrameUrl, type TimelineDay } from './timelineBridge';

export const RECAP_MIN_SESSION_MS = 1000;
const currentTheme = () => normalizeTheme(document.documentElement.getAttribute('data-theme'));

export function RecapFrame({ day }: { day: TimelineDay }) {
  const frame = useRef<HTMLIFrameElement>(null);
  const [ready, setReady] = useState(false);
  const [height, setHeight] = useState<number | null>(null);
  const [theme, setTheme] = useState(currentTheme);
  const [tall, setTall] = useState(() => window.innerHeight >= 760);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      if (!fromExpectedWindow(event, { origin: window.location.origin, source: frame.current?.contentWindow })) return;
      if (isReady(event.data)) setReady(true);
      const size = readSize(event.data);
      if (size !== null) setHeight(size);
    };
    const onResize = () => setTall(window.innerHeight >= 760);
    window.addEventListener('message', onMessage);
    window.addEventListener('resize', onResize);
    const observer = new MutationObserver(() => setTheme(currentTheme()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      window.removeEventListener('message', onMessage);
      window.removeEventListener('resize', onResize);
      observer.disconnect();
    };
  }, []);

  useEffect(() => {
    if (!ready) return;
    frame.current?.contentWindow?.postMessage({ type: TIMELINE_DAY, day, theme, minSessionMs: RECAP_MIN_SESSION_MS }, window.location.origin);
  }, [ready, day, theme]);

  return (
    <iframe
      ref={frame}
      className={`onb-recap-frame${height !== null ? ' onb-recap-frame--ready' : ''}`}
      src={timelineFrameUrl()}
      title="Today’s timeline, as the dashboard shows it"
      aria-label="Today’s timeline, as the dashboard shows it"
      style={{ height: (height ?? 200) + (tall ? 160 : 120) }}
    />
  );
}
