// Seven days side by side on one scale, and what repeated across them.
import { useRef, useState } from 'react';
import { Layers, Sunrise } from 'lucide-react';
import { formatHour, formatHourRange, reformatTimesInText, type TimeFormat } from '../../../kit/services/timeFormat';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { clockOf } from './rhythmTexts';
import type { WeekCard, WeekGlance } from './weekGlance';

/** Left and Right move a bar, Home and End to the first and last hour shown. */
export function moveHour(hour: number, key: string, from: number, to: number): number | null {
  switch (key) {
    case 'ArrowLeft':
      return Math.max(from, hour - 1);
    case 'ArrowRight':
      return Math.min(to - 1, hour + 1);
    case 'Home':
      return from;
    case 'End':
      return to - 1;
    default:
      return null;
  }
}

function DayCard({ card, from, to, scaleMax, format }: { card: WeekCard; from: number; to: number; scaleMax: number; format: TimeFormat }) {
  const [hour, setHour] = useState<number | null>(null);
  const [stop, setStop] = useState(from);
  const bars = useRef<HTMLDivElement>(null);
  const span = card.firstStart !== null && card.lastEnd !== null ? `${clockOf(card.firstStart, format)}–${clockOf(card.lastEnd, format)}` : null;
  const label = `${card.name} ${card.label}: ${card.tracked > 0 ? `${formatMinutesShort(card.tracked)} tracked${span ? `, ${span}` : ''}` : 'untracked'}`;
  const hours = Array.from({ length: to - from }, (_, i) => from + i);
  const hourText = (h: number) => `${formatHour(h, format)} · ${card.hours[h] > 0 ? `${Math.round(card.hours[h])}m active` : 'no activity'}`;
  const readout = hour !== null ? hourText(hour) : (span ?? (card.tracked > 0 ? formatMinutesShort(card.tracked) : 'Untracked'));
  const tabStop = Math.min(Math.max(stop, from), to - 1);
  return (
    <section className={['nl-card', 'nl-week-day', card.isToday ? 'is-today' : ''].filter(Boolean).join(' ')} aria-label={label}>
      <header>
        <strong>{card.short}</strong> <span>{card.label}</span>
        {card.isToday ? <span className="nl-pill">Today</span> : null}
        <span className="nl-week-total">{card.tracked > 0 ? formatMinutesShort(card.tracked) : '—'}</span>
      </header>
      <div
        className="nl-week-hours"
        role="group"
        aria-label={`${card.name}: active minutes by hour`}
        ref={bars}
        onMouseLeave={() => setHour(null)}
        onBlur={(e) => {
          if (!e.currentTarget.contains(e.relatedTarget as Node | null)) setHour(null);
        }}
      >
        {hours.map((h) => {
          const v = card.hours[h];
          return (
            <button
              key={h}
              type="button"
              data-hour={h}
              tabIndex={h === tabStop ? 0 : -1}
              aria-label={hourText(h)}
              onMouseEnter={() => setHour(h)}
              onFocus={() => {
                setStop(h);
                setHour(h);
              }}
              onKeyDown={(e) => {
                const next = moveHour(h, e.key, from, to);
                if (next === null) return;
                e.preventDefault();
                setStop(next);
                bars.current?.querySelector<HTMLButtonElement>(`[data-hour="${next}"]`)?.focus();
              }}
              style={{ height: `${v > 0 ? Math.max(5, (v / scaleMax) * 100) : 2}%` }}
              className={v > 0 ? 'has-activity' : undefined}
            />
          );
        })}
      </div>
      <div className="nl-week-axis" aria-hidden="true">
        <span>{formatHour(from, format)}</span>
        <span>{formatHour(Math.round((from + to) / 2), format)}</span>
        <span>{formatHour(to, format)}</span>
      </div>
      <p className="nl-caption" aria-live="polite">
        {readout}
      </p>
    </section>
  );
}

export function WeekTab({ week, format }: { week: WeekGlance; format: TimeFormat }) {
  const { from, to } = week.bounds;
  return (
    <div className="nl-rhythm-week">
      <header className="nl-card-head">
        <h2>Seven days, side by side</h2>
        <p>Active minutes in each hour, {formatHourRange(from, to, format)}. Every day on the same scale.</p>
        <span className="nl-tag">{week.scaleMax}m an hour</span>
      </header>
      <div className="nl-week-days">
        {week.cards.map((c) => (
          <DayCard key={c.date} card={c} from={from} to={to} scaleMax={week.scaleMax} format={format} />
        ))}
      </div>
      {week.lines.length ? (
        <section className="nl-card nl-week-lines">
          <h3>What repeated</h3>
          <ul>
            {week.lines.map((l) => (
              <li key={l.icon}>
                {l.icon === 'sunrise' ? <Sunrise size={16} aria-hidden /> : <Layers size={16} aria-hidden />}
                {reformatTimesInText(l.text, format)}
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}
