// A small dialog that asks before an archive or a delete: its sentence, Cancel, an optional
// "Archive instead" and the action (confirmFooter).
import type { ReactNode } from 'react';
import { confirmFooter } from './confirmFooter';
import { PrDialog } from './PrDialog';

export interface PrConfirmProps {
  verb: string;
  title: string;
  eyebrow?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
  archiveInstead?: () => void;
  onClose: () => void;
  onConfirm: (close: () => void) => void;
  children: ReactNode;
}

export function PrConfirm({ verb, title, eyebrow, danger, disabled, archiveInstead, onClose, onConfirm, children }: PrConfirmProps) {
  return (
    <PrDialog size="sm" danger={danger} eyebrow={eyebrow} title={title} onClose={onClose} onSubmit={onConfirm} footer={confirmFooter(verb, { danger, disabled, archiveInstead })}>
      <p>{children}</p>
    </PrDialog>
  );
}
