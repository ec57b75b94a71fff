// The card a crashed window shows. It never touches stored data.
import { useEffect, useRef, useState } from 'react';
import { Button } from '../kit/components/Button';
import { ChromeStrip, useLiveChrome } from '../kit/components/WindowControls';
import { Candle } from '../kit/candle/Candle';
import { getCurrentWindowSafe } from '../kit/services/windowChrome';
import { crashDetails } from './crashDetails';

const COPY_LABEL_MS = 2000;

async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.readOnly = true;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    try {
      return document.execCommand('copy');
    } catch {
      return false;
    } finally {
      area.remove();
    }
  }
}

export function CrashCard({ scope, error }: { scope: string; error: Error | null }) {
  const chrome = useLiveChrome();
  const [copyState, setCopyState] = useState<'idle' | 'copied' | 'failed'>('idle');
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const surface = scope !== 'main' || chrome.maximizable ? 'canvas' : 'float';
  const framedFloat = surface === 'float' && chrome.kind === 'frame';

  const onCopy = async () => {
    const ok = await copyText(crashDetails(scope, error));
    setCopyState(ok ? 'copied' : 'failed');
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setCopyState('idle'), COPY_LABEL_MS);
  };
  const copyLabel = copyState === 'copied' ? 'Copied' : copyState === 'failed' ? 'Couldn’t copy' : 'Copy details';

  return (
    <div className={`crash crash--${surface}`}>
      {!framedFloat && <ChromeStrip chrome={chrome} />}
      <section
        className="crash-card"
        role="alert"
        data-drag-region={framedFloat || undefined}
        onMouseDown={framedFloat ? () => void getCurrentWindowSafe()?.startDragging().catch(() => {}) : undefined}
      >
        {framedFloat && (
          <button type="button" className="crash-card__close" aria-label="Close" title="Close" onClick={() => void getCurrentWindowSafe()?.close().catch(() => {})}>
            ×
          </button>
        )}
        <Candle size={40} stage={3} lit={false} animate={false} />
        <h1 className="crash-card__title">
          Vantory hit a <em>snag.</em>
        </h1>
        <p className="crash-card__text">Your tracked time is safe on this device.</p>
        <div className="crash-card__actions">
          <Button onClick={() => window.location.reload()}>Reload</Button>
          <Button variant="secondary" onClick={() => void onCopy()}>
            {copyLabel}
          </Button>
        </div>
      </section>
    </div>
  );
}
