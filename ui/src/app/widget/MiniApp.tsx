// The widget window's root. Its heartbeat runs whatever the access state, so a
// widget that may not show anything is not rebuilt every minute. Switched off,
// the window is hidden, not closed: its heartbeat rests from the tracker
// window's word that it is hidden (with the page hidden too) until it shows
// again, and the first beat goes at once when it does (the tracker window
// counts the silence only while the widget shows). The first beat waits for the
// widget to hear messages: the tracker window takes a beat as the word that a
// new window is ready, and a message sent before the widget listens is lost.
import { useEffect, useState } from 'react';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import { FROM_TRACKER_WINDOW, type Unlisten } from '../../kit/shell';
import { isPageHidden, watchPageVisibility } from '../../tracker/pageVisibility';
import { shellTransport } from '../../widget/protocol/transport';
import { Widget } from '../../widget/mini/Widget';

const BEAT_MS = 5_000;

export function MiniApp({ allowed = true }: { allowed?: boolean }) {
  const [listening, setListening] = useState(false);
  const ready = listening || !allowed;
  useEffect(() => {
    if (!ready) return;
    let timer: ReturnType<typeof setInterval> | null = null;
    const beat = () => void shellTransport.emitTo('main', WIDGET_EVENTS.alive, null).catch(() => undefined);
    const run = () => {
      if (timer) return;
      beat();
      timer = setInterval(beat, BEAT_MS);
    };
    const rest = () => {
      if (timer) clearInterval(timer);
      timer = null;
    };
    let toldHidden = false;
    run();
    const releases: Promise<Unlisten>[] = [
      shellTransport.listen(WIDGET_EVENTS.hidden, FROM_TRACKER_WINDOW, () => {
        toldHidden = true;
        if (isPageHidden()) rest();
      }),
      shellTransport.listen(WIDGET_EVENTS.shown, FROM_TRACKER_WINDOW, () => {
        toldHidden = false;
        run();
      }),
    ];
    const releaseVisibility = watchPageVisibility((hidden) => {
      if (!hidden) {
        toldHidden = false;
        run();
      } else if (toldHidden) rest();
    });
    const keepTop = () => window.scrollTo(0, 0);
    window.addEventListener('scroll', keepTop);
    return () => {
      rest();
      releaseVisibility();
      for (const r of releases) void r.then((u) => u());
      window.removeEventListener('scroll', keepTop);
    };
  }, [ready]);
  return allowed ? <Widget onReady={() => setListening(true)} /> : null;
}
