// The dashboard's toast: a manual popover in the top layer, shown again above
// every modal dialog that opens while it shows, so that it is never hidden
// behind the drawer or the settings.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { DashIcon } from '../../kit/controls/DashIcon';
import { prefersReducedMotion } from '../../kit/data/dashboardFormat';
import { useToastText } from '../../kit/data/useDashboard';
import { hidePopover, showOnTop, topModalDialog, watchDialogs } from './topLayer';

const FAILURE = /could not|couldn['’]t|failed|try again|did not finish/i;
const DONE =
  /\b(saved|created|added|deleted|removed|restored|archived|issued|paid|voided|exported|copied|sent|updated|started|stopped|switched|tracking)\b|back to work|is back|now starts|is on for|is off for|saying it/i;

export function toastTone(text: string): 'failure' | 'done' | 'notice' {
  if (FAILURE.test(text)) return 'failure';
  return DONE.test(text) ? 'done' : 'notice';
}

export function ToastView() {
  const text = useToastText();
  const [shown, setShown] = useState(text);
  const [leaving, setLeaving] = useState(false);
  const [fresh, setFresh] = useState(false);
  const [status, setStatus] = useState('');
  // The live region sits in the top modal dialog: the rest of the page is inert while one is open.
  const [host, setHost] = useState<HTMLDialogElement | null>(null);
  const el = useRef<HTMLDivElement>(null);
  const shownRef = useRef(text);

  useEffect(
    () =>
      watchDialogs(() => {
        setHost(topModalDialog());
        if (shownRef.current) showOnTop(el.current, true);
      }),
    [],
  );

  useEffect(() => {
    if (shown) showOnTop(el.current, false);
    else hidePopover(el.current);
  }, [shown]);

  useEffect(() => {
    if (text) {
      setFresh(!!shownRef.current && shownRef.current !== text);
      shownRef.current = text;
      setShown(text);
      setLeaving(false);
      setHost(topModalDialog());
      const t = window.setTimeout(() => setStatus(text), 100);
      return () => window.clearTimeout(t);
    }
    setStatus('');
    shownRef.current = '';
    if (prefersReducedMotion()) {
      setShown('');
      return;
    }
    setLeaving(true);
    const t = window.setTimeout(() => {
      setShown('');
      setLeaving(false);
    }, 150);
    return () => window.clearTimeout(t);
  }, [text]);

  const tone = toastTone(shown);
  const region = (
    <div role="status" aria-live="polite" aria-atomic="true" className="nl-visually-hidden">
      {status}
    </div>
  );
  return (
    <>
      <div
        ref={el}
        popover="manual"
        className={['nl-toast', shown ? 'is-visible' : '', leaving ? 'is-leaving' : '', fresh ? 'is-new' : '', tone === 'done' ? '' : `is-${tone}`].filter(Boolean).join(' ')}
        data-tone={tone}
        hidden={!shown}
      >
        <DashIcon name={tone === 'done' ? 'circle-check' : 'info'} size={16} />
        <span>{shown}</span>
      </div>
      {createPortal(region, host?.isConnected ? host : document.body)}
    </>
  );
}
