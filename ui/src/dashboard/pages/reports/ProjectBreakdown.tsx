// Time by project over a range, as a ring and rows.
import { Icon } from '../../../kit/components/icons';
import { useState } from 'react';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { PanelHeader } from '../shared/analyticsKit';

const CIRCUMFERENCE = 389.56;

export function projectMinutes(records: readonly SessionRecord[]) {
  const byId = new Map<string, number>();
  for (const r of records) if (r.duration > 0) byId.set(r.projectId, (byId.get(r.projectId) ?? 0) + r.duration);
  const total = [...byId.values()].reduce((s, m) => s + m, 0);
  return [...byId].sort((a, b) => b[1] - a[1]).map(([id, minutes]) => ({ id, minutes, share: total > 0 ? minutes / total : 0, project: projectById(id) }));
}

export function ProjectBreakdown({ records, openProject }: { records: readonly SessionRecord[]; openProject: (id: string) => void }) {
  const [hover, setHover] = useState<string | null>(null);
  const rows = projectMinutes(records);
  let offset = 0;
  const shown = rows.find((r) => r.id === hover);
  return (
    <section className="nl-card nl-breakdown">
      <PanelHeader title="Time by project" />
      {rows.length === 0 ? (
        <p className="nl-empty">No tracked time in this period.</p>
      ) : (
        <div className="nl-donut-body">
          <svg className="nl-donut" viewBox="0 0 150 150" role="img" aria-label={rows.map((r) => `${r.project.name}: ${formatMinutesShort(r.minutes)}`).join(', ')}>
            {rows.map((r) => {
              const full = r.share * CIRCUMFERENCE;
              const arc = Math.max(0, full - 4);
              const el = (
                <circle
                  key={r.id}
                  cx="75"
                  cy="75"
                  r="62"
                  fill="none"
                  stroke={r.project.color}
                  strokeWidth={hover === r.id ? 16 : 12}
                  opacity={hover && hover !== r.id ? 0.35 : 1}
                  strokeDasharray={`${arc} ${CIRCUMFERENCE - arc}`}
                  strokeDashoffset={-offset}
                  transform="rotate(-90 75 75)"
                />
              );
              offset += full;
              return el;
            })}
            <text x="75" y="73" textAnchor="middle" className="nl-donut-value">
              {shown ? `${Math.round(shown.share * 100)}%` : rows.length}
            </text>
            <text x="75" y="91" textAnchor="middle" className="nl-donut-caption">
              {shown ? shown.project.name : 'projects'}
            </text>
          </svg>
          <ul className="nl-donut-rows">
            {rows.map((r) => (
              <li key={r.id}>
                <button type="button" onMouseEnter={() => setHover(r.id)} onMouseLeave={() => setHover(null)} onFocus={() => setHover(r.id)} onBlur={() => setHover(null)} onClick={() => openProject(r.id)}>
                  <span className="dot" style={{ background: r.project.color }} />
                  <span className="nl-row-name">
                    {r.project.name}
                    <Icon name="arrow-up-right" className="nl-out" size={13} />
                  </span>
                  <span className="nl-row-value">{formatMinutesShort(r.minutes)}</span>
                  <span className="nl-caption">{Math.round(r.share * 100)}%</span>
                  <span className="nl-bar">
                    <span style={{ width: `${r.share * 100}%`, background: r.project.color }} />
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
    </section>
  );
}
