// The concept score of the period: its ring, the daily trend and its three inputs.
import { useState } from 'react';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { MethodNote } from '../shared/MethodNote';
import type { FocusFacts } from './focusFacts';

const dayMonth = (d: string) => formatDateLabel(d, 'en-GB', { day: 'numeric', month: 'short' });

/** 8-hour, 7.5-hour. */
export const goalHoursText = (hours: number) => `${Math.round(hours * 10) / 10}-hour`;

/** The trend's points: x across 480 units from 10, y from 4 (100) to 94 (0). */
export function trendPoints(days: readonly { score: number | null }[]) {
  const n = days.length;
  return days.flatMap((d, i) => (d.score === null ? [] : [{ i, x: 10 + (n > 1 ? i / (n - 1) : 0.5) * 480, y: 4 + ((100 - d.score) / 100) * 90, score: d.score }]));
}

function Trend({ days }: { days: FocusFacts['days'] }) {
  const [hover, setHover] = useState<number | null>(null);
  const points = trendPoints(days);
  const hovered = hover !== null ? days[hover] : null;
  return (
    <div className="nl-trend">
      <p>
        {hovered && hovered.score !== null ? (
          <>
            {dayMonth(hovered.date)} <strong>{hovered.score} / 100</strong>
          </>
        ) : (
          <>
            Your productivity rhythm <span className="nl-caption">{points.length === 1 ? '1 tracked day' : `${points.length} tracked days`}</span>
          </>
        )}
      </p>
      <div className="nl-trend-body">
        <div className="nl-axis" aria-hidden="true">
          <span>100</span>
          <span>50</span>
          <span>0</span>
        </div>
        <svg viewBox="0 0 500 102" preserveAspectRatio="none" role="img" aria-label="Concept score over the selected period">
          {[4, 49, 94].map((y) => (
            <line key={y} x1="0" x2="500" y1={y} y2={y} stroke="currentColor" strokeOpacity="0.1" />
          ))}
          <polyline points={points.map((p) => `${p.x},${p.y}`).join(' ')} />
          {points.map((p) => (
            <circle key={p.i} cx={p.x} cy={p.y} r={hover === p.i ? 5 : 3} />
          ))}
        </svg>
        <div className="nl-trend-days">
          {days.map((d, i) => (
            <button
              key={d.date}
              type="button"
              aria-label={`${dayMonth(d.date)}: ${d.score !== null ? `score ${d.score}` : 'No tracked time'}`}
              onMouseEnter={() => setHover(d.score !== null ? i : null)}
              onFocus={() => setHover(d.score !== null ? i : null)}
              onMouseLeave={() => setHover(null)}
              onBlur={() => setHover(null)}
            />
          ))}
        </div>
      </div>
      <p className="nl-caption nl-trend-ends">
        <span>{dayMonth(days[0].date)}</span> <span>{dayMonth(days[days.length - 1].date)}</span>
      </p>
    </div>
  );
}

export function ProductivityCard({ facts, goalHours }: { facts: FocusFacts; goalHours: number }) {
  return (
    <section className="nl-card nl-productivity">
      <header className="nl-card-head">
        <h2>Productivity</h2>
        <span className="nl-badge">Concept score</span>
        <MethodNote title="How this concept score works">
          <p>An illustrated formula, not a validated productivity measure.</p>
          <p>
            <strong>40%</strong> daily goal completion + <strong>35%</strong> active time in sessions with at least 45 active minutes + <strong>25%</strong> time in work apps.
          </p>
          <p>
            Your inputs: your {goalHoursText(goalHours)} goal per tracked day; every app counts as work, with browser time counted as half, until you can mark your own work apps. The period score averages
            tracked days. Context-switch counts do not affect this score.
          </p>
        </MethodNote>
      </header>
      <svg viewBox="0 0 140 140" className="nl-ring is-large" role="img" aria-label={`Concept productivity score ${facts.score} out of 100`}>
        <circle cx="70" cy="70" r="64" fill="none" className="nl-ring-track" strokeWidth="8" />
        {facts.score > 0 ? <circle cx="70" cy="70" r="64" fill="none" className="nl-ring-arc" strokeWidth="8" strokeDasharray={`${(facts.score / 100) * 402.13} 999`} transform="rotate(-90 70 70)" /> : null}
        <text x="70" y="72" textAnchor="middle" className="nl-ring-score">
          {facts.score}
        </text>
        <text x="70" y="94" textAnchor="middle" className="nl-ring-unit">
          out of 100
        </text>
      </svg>
      <p>
        Make room for
        <br />
        meaningful work.
      </p>
      <p className="nl-caption">
        A view of your habits,
        <br />
        one working day at a time.
      </p>
      {facts.days.length <= 1 ? (
        <div className="nl-trend is-single">
          <strong>One day in view</strong>
          <p className="nl-caption">
            Choose a longer date range
            <br />
            to explore your productivity rhythm.
          </p>
        </div>
      ) : (
        <Trend days={facts.days} />
      )}
      <ul className="nl-inputs">
        {(
          [
            ['Goal alignment', facts.goal],
            ['Sustained blocks', facts.sustained],
            ['Work-app mix', facts.work],
          ] as const
        ).map(([name, v]) => (
          <li key={name}>
            {name} <strong>{v}%</strong>
            <span className="nl-bar">
              <span style={{ width: `${v}%` }} />
            </span>
          </li>
        ))}
      </ul>
    </section>
  );
}
