// The widget window's root. Its heartbeat runs whatever the access state, so a
// widget that may not show anything is not rebuilt every minute.
import { useEffect } from 'react';
import { WIDGET_EVENTS } from '../../notices/widgetMessages';
import { shellTransport } from '../../widget/protocol/transport';
import { Widget } from '../../widget/mini/Widget';

export function MiniApp({ allowed = true }: { allowed?: boolean }) {
  useEffect(() => {
    const beat = () => void shellTransport.emitTo('main', WIDGET_EVENTS.alive, null).catch(() => undefined);
    beat();
    const timer = setInterval(beat, 5_000);
    const keepTop = () => window.scrollTo(0, 0);
    window.addEventListener('scroll', keepTop);
    return () => {
      clearInterval(timer);
      window.removeEventListener('scroll', keepTop);
    };
  }, []);
  return allowed ? <Widget /> : null;
}
