// Small controls the older shell's pages share: the export menu and the
// load-failure line with its retry.
import { useState } from 'react';

export interface ExportItem {
  id: string;
  label: string;
  /** The message to show, or null to show none (a cancelled dialog). */
  run: () => Promise<string | null>;
}

export function ExportMenu({ items }: { items: readonly ExportItem[] }) {
  const [open, setOpen] = useState(false);
  const [running, setRunning] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const run = async (item: ExportItem) => {
    setRunning(item.id);
    const said = await item.run();
    setRunning(null);
    setOpen(false);
    if (said) setMessage(said);
  };
  return (
    <div className="legacy-menu">
      <button type="button" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        Export
      </button>
      {open && (
        <div role="menu">
          {items.map((item) => (
            <button key={item.id} type="button" role="menuitem" disabled={running !== null} onClick={() => void run(item)}>
              {running === item.id ? 'Exporting' : item.label}
            </button>
          ))}
        </div>
      )}
      {message && <p role="status">{message}</p>}
    </div>
  );
}

export function LoadFailed({ text, onRetry }: { text: string; onRetry: () => void }) {
  return (
    <p role="alert">
      {text}{' '}
      <button type="button" onClick={onRetry}>
        Retry
      </button>
    </p>
  );
}
