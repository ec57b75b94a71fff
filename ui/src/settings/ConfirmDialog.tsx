// The settings' confirmation: cancel first in focus, the action after closing.
import { useEffect, useRef, useState } from 'react';
import { Icon } from '../kit/components/icons';
import { prefersReducedMotion } from '../kit/services/motion';

export interface ConfirmRequest {
  title: string;
  body?: string;
  notice?: string;
  confirmLabel: string;
  cancelLabel?: string;
  danger?: boolean;
  onConfirm: () => void;
}

export function ConfirmDialog({ request, onClosed }: { request: ConfirmRequest; onClosed: () => void }) {
  const ref = useRef<HTMLDialogElement>(null);
  const cancel = useRef<HTMLButtonElement>(null);
  const [closing, setClosing] = useState(false);
  const opener = useRef<Element | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    opener.current = document.activeElement;
    const d = ref.current!;
    try {
      d.showModal();
    } catch {
      d.setAttribute('open', '');
    }
    cancel.current?.focus();
    return () => clearTimeout(timer.current);
  }, []);

  const close = (run: boolean) => {
    if (closing) return;
    setClosing(true);
    timer.current = setTimeout(
      () => {
        ref.current?.close();
        onClosed();
        if (run) request.onConfirm();
        (opener.current as HTMLElement | null)?.focus?.();
      },
      prefersReducedMotion() ? 0 : 150,
    );
  };

  return (
    <dialog
      ref={ref}
      className={['st-confirm', closing ? 'is-closing' : ''].filter(Boolean).join(' ')}
      aria-label={request.title}
      onCancel={(e) => {
        e.preventDefault();
        e.stopPropagation();
        close(false);
      }}
      onClick={(e) => e.target === ref.current && close(false)}
    >
      <div className="st-confirm-content">
        <h3>{request.title}</h3>
        {request.body ? <p>{request.body}</p> : null}
        {request.notice ? (
          <p className="st-confirm-notice">
            <Icon name="info" size={14} strokeWidth={2} /> {request.notice}
          </p>
        ) : null}
        <div className="st-confirm-actions">
          <button ref={cancel} type="button" className="st-button" onClick={() => close(false)}>
            {request.cancelLabel ?? 'Cancel'}
          </button>
          <button type="button" className={['st-button', 'is-primary', request.danger ? 'is-danger' : ''].filter(Boolean).join(' ')} onClick={() => close(true)}>
            {request.confirmLabel}
          </button>
        </div>
      </div>
    </dialog>
  );
}
