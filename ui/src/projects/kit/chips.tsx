// The small marks of the projects pages: a status chip and a client's monogram.
export function StatusChip({ status }: { status: 'Active' | 'Archived' }) {
  return <span className={`pr-chip is-${status.toLowerCase()}`}>{status}</span>;
}

export function ClientMonogram({ initials, large = false }: { initials: string; large?: boolean }) {
  return (
    <span className={['pr-monogram', large ? 'is-large' : ''].filter(Boolean).join(' ')} aria-hidden>
      {initials || '—'}
    </span>
  );
}
