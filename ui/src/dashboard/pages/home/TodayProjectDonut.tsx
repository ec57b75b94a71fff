// Today's time by project as a ring, from the live project totals.
import { useMemo, useState } from 'react';
import type { LiveCounters } from '../../../kit/data/dashboardStores';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { isRealProject } from '../../../kit/data/viewModels';
import { durationInWords } from '../../../kit/services/words';
import { useDrawnCounters } from './drawnCounters';
import { DONUT_CIRCUMFERENCE, donutArcs, donutSlices, type DonutSlice } from './homeModel';

// The ring shows whole minutes: it reads its slices as text, the same from one second to the next,
// and renders again when a slice's minute (or a project's name or colour) changes, not with every
// second of the live totals.
const selectSlices = (c: LiveCounters) => JSON.stringify(donutSlices(c.projectTotals));

export function TodayProjectDonut({ openProject }: { openProject: (slice: DonutSlice) => void }) {
  const slices = useDrawnCounters(selectSlices);
  const [hover, setHover] = useState<string | null>(null);
  const arcs = useMemo(() => donutArcs(JSON.parse(slices) as DonutSlice[]), [slices]);
  const real = arcs.filter((a) => !a.other && isRealProject(a.id)).length;
  const shown = arcs.find((a) => a.id === hover);
  const label = arcs.length ? `Time by project: ${arcs.map((a) => `${a.name} ${durationInWords(a.minutes)}`).join(', ')}` : 'Time by project: nothing tracked yet today';
  return (
    <section className="nl-card nl-donut-card">
      <header className="nl-card-head">
        <h2>Time by project</h2>
        <p className="nl-caption">Today</p>
      </header>
      <div className="nl-donut-body">
        <svg className="nl-donut" viewBox="0 0 160 160" role="img" aria-label={label}>
          <circle cx="80" cy="80" r="68" className="nl-donut-track" fill="none" strokeWidth="14" />
          {arcs.map((a) => (
            <circle
              key={a.id}
              cx="80"
              cy="80"
              r="68"
              fill="none"
              stroke={a.colour}
              strokeWidth={hover === a.id ? 18 : 14}
              opacity={hover && hover !== a.id ? 0.35 : 1}
              strokeDasharray={`${a.arc} ${DONUT_CIRCUMFERENCE - a.arc}`}
              strokeDashoffset={-a.offset}
              transform="rotate(-90 80 80)"
              onMouseEnter={() => setHover(a.id)}
              onMouseLeave={() => setHover(null)}
            />
          ))}
          <text x="80" y="78" textAnchor="middle" className="nl-donut-value">
            {shown ? `${Math.round(shown.share * 100)}%` : real}
          </text>
          <text x="80" y="96" textAnchor="middle" className="nl-donut-caption">
            {shown ? shown.name : real === 1 ? 'project' : 'projects'}
          </text>
        </svg>
        {arcs.length ? (
          <ul className="nl-donut-rows">
            {arcs.map((a) => (
              <li key={a.id}>
                <button type="button" onMouseEnter={() => setHover(a.id)} onMouseLeave={() => setHover(null)} onFocus={() => setHover(a.id)} onBlur={() => setHover(null)} onClick={() => openProject(a)}>
                  <span className="dot" style={{ background: a.colour }} />
                  <span className="nl-row-name">{a.name}</span>
                  <span className="nl-row-value">{formatMinutesShort(a.minutes)}</span>
                  <span className="nl-bar">
                    <span style={{ width: `${a.share * 100}%`, background: a.colour }} />
                  </span>
                </button>
              </li>
            ))}
          </ul>
        ) : (
          <p className="nl-empty">Projects you track today will show here.</p>
        )}
      </div>
    </section>
  );
}
