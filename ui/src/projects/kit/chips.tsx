// The small marks of the projects pages: a status chip and a client's monogram.
import type { ReactNode } from 'react';

const STATUS_LOOK: Record<string, { label: string; mark: 'dot' | 'hollow' }> = {
  active: { label: 'Active', mark: 'dot' },
  archived: { label: 'Archived', mark: 'hollow' },
};

/** A project's status: "active" shows a dot, "archived" a hollow dot; any other kind shows its own text. */
export function StatusChip({ kind, children, className }: { kind: string; children?: ReactNode; className?: string }) {
  const look = STATUS_LOOK[kind] ?? { label: kind, mark: 'dot' as const };
  return (
    <span className={['pr-chip', `pr-chip-${kind}`, className].filter(Boolean).join(' ')}>
      <span className={`pr-chip-mark is-${look.mark}`} aria-hidden />
      {children ?? look.label}
    </span>
  );
}

export function ClientMonogram({ initials, large = false }: { initials: string; large?: boolean }) {
  return (
    <span className={['pr-monogram', large ? 'is-large' : ''].filter(Boolean).join(' ')} aria-hidden>
      {initials || '—'}
    </span>
  );
}
