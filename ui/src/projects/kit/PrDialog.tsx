// The projects pages' modal dialog on the platform <dialog>: Escape, a backdrop click and the close
// button close it once (after the 190 ms closing look); Enter in a field submits; focus goes back to
// where it was, or to the page's "New" button when a save or delete removed that control.
import { Icon } from '../../kit/components/icons';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from 'react';
import { prefersReducedMotion } from '../../kit/services/motion';
import { focusPageHome } from './focusHome';

export const DIALOG_CLOSE_MS = 190;

type Close = () => void;

export interface PrDialogProps {
  title: string;
  eyebrow?: ReactNode;
  onClose: () => void;
  onSubmit?: (close: Close) => void;
  children: ReactNode | ((close: Close) => ReactNode);
  footer?: ReactNode | ((close: Close, submit: () => void) => ReactNode);
  note?: ReactNode;
  size?: 'md' | 'sm';
  danger?: boolean;
}

export function PrDialog({ title, eyebrow, onClose, onSubmit, children, footer, note, size = 'md', danger = false }: PrDialogProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const [closing, setClosing] = useState(false);
  const closed = useRef(false);
  const timer = useRef<number | undefined>(undefined);
  const latest = useRef({ onClose, onSubmit });
  latest.current = { onClose, onSubmit };

  const close = useCallback(() => {
    if (closed.current) return;
    closed.current = true;
    if (prefersReducedMotion()) {
      latest.current.onClose();
      return;
    }
    setClosing(true);
    timer.current = window.setTimeout(() => latest.current.onClose(), DIALOG_CLOSE_MS);
  }, []);
  const submit = useCallback(() => latest.current.onSubmit?.(close), [close]);

  useEffect(() => {
    const el = ref.current;
    const before = document.activeElement as HTMLElement | null;
    if (el && !el.open) {
      try {
        el.showModal();
      } catch {
        el.setAttribute('open', '');
      }
      // The field marked for it takes focus, not the first button the dialog would pick.
      el.querySelector<HTMLElement>('[data-autofocus]')?.focus();
    }
    return () => {
      window.clearTimeout(timer.current);
      if (el?.open) el.close();
      requestAnimationFrame(() => {
        if (before?.isConnected && before !== document.body) before.focus();
        else focusPageHome();
      });
    };
  }, []);

  const onCancel = (e: React.SyntheticEvent) => {
    e.preventDefault();
    close();
  };
  const onClick = (e: MouseEvent<HTMLDialogElement>) => {
    if (e.target !== e.currentTarget) return;
    const r = e.currentTarget.getBoundingClientRect();
    if (e.clientX < r.left || e.clientX > r.right || e.clientY < r.top || e.clientY > r.bottom) close();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLDialogElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      close();
      return;
    }
    if (e.key !== 'Enter') return;
    const t = e.target as HTMLElement;
    if (t.tagName !== 'INPUT') return;
    const type = (t as HTMLInputElement).type;
    if (type === 'checkbox' || type === 'radio') return;
    e.preventDefault();
    submit();
  };

  const classes = ['pr-dialog', `pr-dialog-${size}`, closing ? 'is-closing' : '', danger ? 'is-danger' : ''].filter(Boolean).join(' ');
  return (
    <dialog ref={ref} className={classes} aria-label={title} onCancel={onCancel} onClick={onClick} onKeyDown={onKeyDown}>
      <header className="pr-dialog-head">
        <div>
          {eyebrow ? <p className="pr-eyebrow">{eyebrow}</p> : null}
          <h2>{title}</h2>
        </div>
        <button type="button" className="pr-icon-button" aria-label="Close" title="Close" onClick={close}>
          <Icon name="x" size={16} strokeWidth={2} />
        </button>
      </header>
      <div className="pr-dialog-body">{typeof children === 'function' ? children(close) : children}</div>
      {footer || note ? (
        <footer className="pr-dialog-foot">
          <p className="pr-dialog-note">{note}</p>
          <div className="pr-dialog-actions">{typeof footer === 'function' ? footer(close, submit) : footer}</div>
        </footer>
      ) : null}
    </dialog>
  );
}
