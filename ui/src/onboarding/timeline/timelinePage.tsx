// The timeline page inside the recap's frame: it says it is ready, waits for
// the day from its parent, draws it read-only and reports its height.
import { useEffect, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { fromExpectedWindow, readDay, TIMELINE_READY, TIMELINE_SIZE, type TimelineDayMessage } from '../recap/timelineBridge';
import { DayTimelineView } from './DayTimelineView';
import './timelinePage.css';

const toParent = (message: unknown) => {
  if (window.parent && window.parent !== window) window.parent.postMessage(message, window.location.origin);
};

function TimelinePage() {
  const [message, setMessage] = useState<TimelineDayMessage | null>(null);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      if (!fromExpectedWindow(event, { origin: window.location.origin, source: window.parent })) return;
      const day = readDay(event.data);
      if (!day) return;
      document.documentElement.setAttribute('data-theme', day.theme);
      setMessage(day);
    };
    window.addEventListener('message', onMessage);
    toParent({ type: TIMELINE_READY });
    return () => window.removeEventListener('message', onMessage);
  }, []);

  useEffect(() => {
    const el = root.current;
    if (!el) return;
    const report = () => toParent({ type: TIMELINE_SIZE, height: el.getBoundingClientRect().height });
    report();
    const observer = new ResizeObserver(report);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  return <div ref={root} className="tl-root">{message && <DayTimelineView message={message} />}</div>;
}

createRoot(document.getElementById('root')!).render(<TimelinePage />);
