// The macOS step: why window titles need Screen Recording, and a way to grant
// it or go on without it. The permission is read again whenever the window comes
// back (the user may have just changed it in System Settings).
import { useEffect, useState } from 'react';
import { askForCapture, captureAllowed, captureStatus, type AskState, type CaptureStatus } from './screenRecording';

export function ScreenRecordingStep({ onSkip }: { onSkip: () => void }) {
  const [status, setStatus] = useState<CaptureStatus>('unknown');
  const [ask, setAsk] = useState<AskState>('idle');

  useEffect(() => {
    let live = true;
    const check = () => void captureStatus().then((s) => live && setStatus(s));
    const onVisible = () => !document.hidden && check();
    check();
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      live = false;
      window.removeEventListener('focus', check);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, []);

  const open = async () => {
    setAsk('asking');
    const done = await askForCapture();
    setStatus(done.status);
    setAsk(done.ask);
  };
  const allowed = captureAllowed(status);
  return (
    <div className="onb-capture">
      <p>macOS keeps window titles behind Screen Recording. I read the titles. I never take screenshots or record your screen.</p>
      <p className="onb-capture__path">Privacy &amp; Security › Screen Recording</p>
      {allowed ? (
        <p role="status">Window titles will show in your timeline.</p>
      ) : (
        <>
          <button type="button" className="onb-next onb-capture__open" disabled={ask === 'asking'} onClick={() => void open()}>
            {ask === 'asking' ? 'Opening System Settings…' : 'Open System Settings'}
          </button>
          <p role="status">{ask === 'failed' ? "Couldn't open System Settings. App names work without it." : 'Or skip: app names work without it.'}</p>
          {ask === 'asked' && <p>If you turned Vantory on, macOS may ask to quit and reopen it. Your setup so far is saved.</p>}
          <button type="button" className="onb-link" onClick={onSkip}>
            Skip for now
          </button>
        </>
      )}
    </div>
  );
}
