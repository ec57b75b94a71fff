// The settings dialog's place in the frame, until the settings screens land:
// a modal dialog opened on the asked tab.
import { useEffect, useRef } from 'react';

export function SettingsDialog({ open, tab, onClose }: { open: boolean; tab: string; onClose: () => void }) {
  const ref = useRef<HTMLDialogElement>(null);
  useEffect(() => {
    const d = ref.current;
    if (!d) return;
    if (open && !d.open) {
      try {
        d.showModal();
      } catch {
        d.setAttribute('open', '');
      }
    } else if (!open && d.open) d.close();
  }, [open]);
  return (
    <dialog ref={ref} className="nl-settings" aria-label="Settings" data-tab={tab} onClose={onClose} onCancel={onClose}>
      <h2>Settings</h2>
      <p>{tab}</p>
      <button type="button" className="button" onClick={onClose}>
        Close
      </button>
    </dialog>
  );
}
