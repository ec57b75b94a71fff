// The share popover: a preview of the picture and "Copy image".
import { useEffect, useRef, useState } from 'react';
import { isInsideShell } from '../../../shell/bridge';
import { copyCanvas, drawPortrait, type PortraitText } from './portraitImage';

export const COPIED = 'Copied. Paste it wherever you like.';

export function PortraitShare({ text }: { text: PortraitText }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [status, setStatus] = useState('No project, app or hour totals are included.');
  const key = JSON.stringify(text);
  useEffect(() => {
    if (canvas.current) void drawPortrait(canvas.current, JSON.parse(key) as PortraitText);
  }, [key]);
  const copy = () => {
    const c = canvas.current;
    if (!c || typeof ClipboardItem === 'undefined' || !navigator.clipboard?.write) {
      setStatus(isInsideShell() ? 'The image could not be copied. Try again in a moment.' : 'This browser would not copy an image. Save it instead.');
      return;
    }
    copyCanvas(c).then(
      () => setStatus(COPIED),
      () => setStatus(isInsideShell() ? 'The image could not be copied. Try again in a moment.' : 'This browser would not copy an image. Save it instead.'),
    );
  };
  return (
    <div className="nl-popover nl-share" role="dialog" aria-label="Share your portrait">
      <strong>Share your portrait</strong>
      <p>An image of your name and its pattern, made on this device. Nothing is uploaded.</p>
      <canvas ref={canvas} className="nl-share-preview" style={{ width: 264, height: 139 }} aria-label="Preview of the image you would share" />
      <button type="button" className="nl-button" onClick={copy}>
        Copy image
      </button>
      <p aria-live="polite">{status}</p>
    </div>
  );
}
