// The screen that asks for a connection when the account cannot be confirmed.
import { useState } from 'react';
import { SystemScreen } from './SystemScreen';

export interface OfflineScreenProps {
  checking: boolean;
  onRetry: () => void;
}

export function OfflineScreen({ checking, onRetry }: OfflineScreenProps) {
  return (
    <SystemScreen
      title="You’re"
      emphasis="offline."
      body={<p>Vantory needs a quick connection to confirm your account. Your time on this device is safe.</p>}
      actions={
        <>
          <button
            type="button"
            className="button button--primary"
            aria-disabled={checking}
            onClick={() => {
              if (!checking) onRetry();
            }}
          >
            {checking ? 'Checking…' : 'Try again'}
          </button>
          {checking && <span className="working-indicator" role="progressbar" aria-label="Checking" />}
        </>
      }
    />
  );
}

/** The offline screen holding its own checking flag around the retry. */
export function ConnectedOfflineScreen({ retry }: { retry: () => Promise<unknown> }) {
  const [checking, setChecking] = useState(false);
  const onRetry = () => {
    setChecking(true);
    retry()
      .catch(() => {})
      .finally(() => setChecking(false));
  };
  return <OfflineScreen checking={checking} onRetry={onRetry} />;
}
