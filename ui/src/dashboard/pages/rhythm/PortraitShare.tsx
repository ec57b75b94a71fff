// The share control: a popover with a preview of the picture, the switch for
// the three measured facts and "Copy image" (and "Save image" outside the shell).
import { useEffect, useRef, useState } from 'react';
import { isInsideShell } from '../../../kit/shell/bridge';
import { usePopover } from '../../../kit/controls/usePopover';
import { Switch } from '../shared/analyticsKit';
import { copyCanvas, drawPortrait, type PortraitText } from './portraitImage';

export const COPIED = 'Copied. Paste it wherever you like.';
const QUIET = 'No project, app or hour totals are included.';

export function PortraitShare({ text, enabled, windowEnd }: { text: PortraitText; enabled: boolean; windowEnd: string }) {
  const pop = usePopover();
  const canvas = useRef<HTMLCanvasElement>(null);
  const [withFacts, setWithFacts] = useState(false);
  const [status, setStatus] = useState(QUIET);
  const shell = isInsideShell();
  const key = JSON.stringify({ ...text, facts: withFacts ? text.facts : null });
  useEffect(() => {
    if (pop.open && canvas.current) void drawPortrait(canvas.current, JSON.parse(key) as PortraitText);
  }, [key, pop.open]);
  const failed = () => setStatus(shell ? 'The image could not be copied. Try again in a moment.' : 'This browser would not copy an image. Save it instead.');
  // The clipboard write starts inside the click: WebKitGTK refuses one made after an await.
  const copy = () => {
    const c = canvas.current;
    if (!c || typeof ClipboardItem === 'undefined' || !navigator.clipboard?.write) return failed();
    copyCanvas(c).then(() => setStatus(COPIED), failed);
  };
  const save = () => {
    const name = `vantory-rhythm-${windowEnd}.png`;
    const a = document.createElement('a');
    a.download = name;
    a.href = canvas.current?.toDataURL('image/png') ?? '';
    a.click();
    setStatus(`Saved as ${name}`);
  };
  return (
    <span className="nl-share-control" ref={pop.container}>
      <button
        type="button"
        ref={pop.trigger}
        className="nl-button"
        disabled={!enabled}
        title={enabled ? undefined : 'Your portrait can be shared once its name appears, on tracked day 7'}
        aria-expanded={pop.open}
        onClick={() => pop.setOpen(!pop.open)}
      >
        Share
      </button>
      {pop.open && enabled ? (
        <div className="nl-popover nl-share" role="dialog" aria-label="Share your portrait">
          <strong>Share your portrait</strong>
          <p>An image of your name and its pattern, made on this device. Nothing is uploaded.</p>
          <canvas ref={canvas} className="nl-share-preview" style={{ width: 264, height: 139 }} aria-label="Preview of the image you would share" />
          <Switch label="Add the three measured facts" checked={withFacts} onChange={setWithFacts}>
            Add the three measured facts
          </Switch>
          <button type="button" className="nl-button" onClick={copy}>
            Copy image
          </button>
          {shell ? null : (
            <button type="button" className="nl-button" onClick={save}>
              Save image
            </button>
          )}
          <p aria-live="polite">{status}</p>
        </div>
      ) : null}
    </span>
  );
}
