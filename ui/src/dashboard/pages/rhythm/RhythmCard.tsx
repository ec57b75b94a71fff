// The frame every rhythm card shares, and the locked card shown until its day.
import { Lock } from 'lucide-react';
import type { ReactNode } from 'react';
import type { TimeFormat } from '../../../kit/services/timeFormat';
import type { RhythmFacts } from './rhythmFacts';
import { remainingText, type UnlockRow } from './unlockSchedule';

export interface CardProps {
  facts: RhythmFacts;
  format: TimeFormat;
  iconsDir: string | null;
}

export function Card({ id, eyebrow, method, wide, children }: { id: string; eyebrow: string; method?: ReactNode; wide?: boolean; children: ReactNode }) {
  return (
    <section className={['nl-card', 'nl-rhythm-card', wide ? 'is-wide' : ''].filter(Boolean).join(' ')} data-card={id}>
      <header className="nl-card-head">
        <p className="nl-eyebrow">{eyebrow}</p>
        {method}
      </header>
      {children}
    </section>
  );
}

export function LockedCard({ row, wide }: { row: UnlockRow; wide?: boolean }) {
  const remaining = remainingText(row.remaining);
  return (
    <section className={['nl-card', 'nl-rhythm-card', 'is-locked', wide ? 'is-wide' : ''].filter(Boolean).join(' ')} data-card={row.id} aria-label={`${row.title}: ${remaining.toLowerCase()}`}>
      <p className="nl-eyebrow">
        {row.title} <Lock size={14} aria-hidden />
      </p>
      <p>{remaining}</p>
      <p className="nl-caption">Opens on tracked day {row.day}</p>
      <div className="nl-bar" role="progressbar" aria-label={`Tracked days toward ${row.title.toLowerCase()}`} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(row.progress * 100)}>
        <span style={{ width: `${row.progress * 100}%` }} />
      </div>
    </section>
  );
}

