// The timeline page inside the recap's frame: it says it is ready, waits for
// the day from its parent, draws it on the dashboard's own day timeline (read
// only, on a data layer of its own) and reports its height.
import { useEffect, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { disableDataChangedRefresh, prefetchQuery } from '../../kit/data/cache';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { setProjectsCache } from '../../kit/data/viewModels';
import { liveCounters } from '../../kit/data/dashboardStores';
import { DayTimeline } from '../../kit/timeline/DayTimeline';
import type { AppEntry } from '../../kit/data/records';
import { formatClock24 } from '../../kit/services/timeFormat';
import { ReadOnlyUserProvider } from '../../user/ReadOnlyUserProvider';
import type { UserProfile } from '../../user/UserProvider';
import { fromExpectedWindow, readDay, TIMELINE_READY, TIMELINE_SIZE, type TimelineDayMessage } from '../../onboarding/recap/timelineBridge';
import '../../kit/styles/base.css';
import '../dashboard/dashboard.css';
import './timelinePage.css';

const toParent = (message: unknown) => {
  if (window.parent && window.parent !== window) window.parent.postMessage(message, window.location.origin);
};

// The dashboard's colours for activity, idle and breaks hang on this class.
document.documentElement.classList.add('nl-dashboard');

const tickClock = () => liveCounters.set({ ...liveCounters.get(), clock: formatClock24(Date.now()) });
const nothing = () => undefined;

function TimelinePage() {
  const [message, setMessage] = useState<TimelineDayMessage | null>(null);
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    disableDataChangedRefresh();
    tickClock();
    const clock = setInterval(tickClock, 15_000);
    const onMessage = (event: MessageEvent) => {
      if (!fromExpectedWindow(event, { origin: window.location.origin, source: window.parent })) return;
      const day = readDay(event.data);
      if (!day) return;
      document.documentElement.setAttribute('data-theme', day.theme);
      const profile = day.day.profile as { currency?: unknown };
      setProjectsCache(day.day.projects, typeof profile.currency === 'string' && profile.currency ? profile.currency : 'USD');
      const iconsDir = day.day.iconsDir ?? null;
      void prefetchQuery('icons-dir', async () => iconsDir);
      setMessage(day);
    };
    window.addEventListener('message', onMessage);
    toParent({ type: TIMELINE_READY });
    return () => {
      clearInterval(clock);
      window.removeEventListener('message', onMessage);
    };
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

  return (
    <div ref={root} className="tl-root">
      {message && (
        <ReadOnlyUserProvider user={message.day.profile as unknown as UserProfile}>
          <DayTimeline records={message.day.records as SessionRecord[]} today={message.day.today} spans={[]} rows={message.day.rows as AppEntry[]}
            minSessionMs={message.minSessionMs} openSession={nothing} goCalendar={nothing} />
        </ReadOnlyUserProvider>
      )}
    </div>
  );
}

createRoot(document.getElementById('root')!).render(<TimelinePage />);
