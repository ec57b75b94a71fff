// The cards Analytics and Projects share: the focus heatmap, donuts, the top
// applications, the project × app matrix and the session detail.
import { useState } from 'react';
import type { TimeEntry } from '../kit/data/records';
import { iconAddress } from '../kit/controls/AppIcon';
import { entryTotals } from '../user/appVersion';
import { legacyDuration } from './legacyFigures';
import { ModalDialog } from './ModalDialog';
import { clockOf, useLegacyTimeFormat } from './timeFormat';
import { donutShares, focusHeatmap, HEAT_DAYS, heatCellTitle, heatRowLabel, type AppMatrix, type DonutPart, type TopApp } from './reportFigures';
import type { SessionRow } from './sessionRows';

const shade = (value: number, max: number, color = '#C77D4C') => `color-mix(in srgb, ${color} ${max > 0 ? Math.round((value / max) * 100) : 0}%, transparent)`;

export function FocusHeatmapCard({ entries }: { entries: readonly TimeEntry[] }) {
  const format = useLegacyTimeFormat();
  const map = focusHeatmap(entries, format);
  return (
    <section className="legacy-card" aria-label="Focus Heatmap">
      <h3>Focus Heatmap</h3>
      <div className="legacy-heat">
        <span />
        {HEAT_DAYS.map((d) => (
          <span key={d}>{d}</span>
        ))}
        {map.cells.map((row, r) => [
          <span key={`h${r}`}>{heatRowLabel(r, format)}</span>,
          ...row.map((v, d) => <span key={`${r}-${d}`} className="legacy-heat-cell" title={heatCellTitle(r, d, v, format)} data-seconds={v} style={{ background: shade(v, map.max) }} />),
        ])}
      </div>
      <dl className="legacy-facts">
        <dt>Strongest focus</dt>
        <dd>{map.strongest}</dd>
        <dt>Most consistent</dt>
        <dd>{map.consistent}</dd>
        <dt>Focus drop</dt>
        <dd>{map.drop}</dd>
      </dl>
    </section>
  );
}

export function DonutCard({ title, parts, footer, empty }: { title: string; parts: readonly DonutPart[]; footer: string; empty?: string }) {
  const { shares, gradient } = donutShares(parts);
  const none = parts.every((p) => p.seconds <= 0);
  return (
    <section className="legacy-card" aria-label={title}>
      <h3>{title}</h3>
      {none && empty ? (
        <p>{empty}</p>
      ) : (
        <div className="legacy-donut-row">
          <div className="legacy-donut" role="img" aria-label={parts.map((p, i) => `${p.label} ${shares[i]}%`).join(', ')} style={{ background: gradient }} />
          <ul className="legacy-legend">
            {parts.map((p, i) => (
              <li key={p.label}>
                <span className="legacy-dot" style={{ background: p.color }} /> {p.label} <strong>{legacyDuration(p.seconds)}</strong> <small>{shares[i]}%</small>
              </li>
            ))}
          </ul>
        </div>
      )}
      <p>{footer}</p>
    </section>
  );
}

/** Active, idle and break of the entries, and "Focus score" or "Active time" share. */
export function activeIdleBreak(entries: readonly TimeEntry[]): DonutPart[] {
  const t = entries.reduce((a, e) => {
    const x = entryTotals(e);
    return { p: a.p + x.productive, i: a.i + x.idle, b: a.b + x.breakTime };
  }, { p: 0, i: 0, b: 0 });
  return [
    { label: 'Active', seconds: t.p, color: '#51D982' },
    { label: 'Idle', seconds: t.i, color: '#D9A566' },
    { label: 'Break', seconds: t.b, color: '#4C93FF' },
  ];
}

function AppMark({ app, iconsDir }: { app: TopApp; iconsDir: string | null }) {
  const src = iconAddress(app.iconKey, iconsDir);
  const [failed, setFailed] = useState(false);
  if (src && !failed) return <img className="legacy-app-icon" src={src} alt="" width={20} height={20} onError={() => setFailed(true)} />;
  return (
    <span className="legacy-app-icon" aria-hidden>
      {(app.name.trim()[0] ?? '?').toUpperCase()}
    </span>
  );
}

export function TopAppsCard({ apps, iconsDir }: { apps: readonly TopApp[]; iconsDir: string | null }) {
  return (
    <section className="legacy-card" aria-label="Top Apps">
      <h3>Top Apps</h3>
      {apps.length === 0 ? (
        <p>No app usage yet.</p>
      ) : (
        <ol className="legacy-apps">
          {apps.map((a) => (
            <li key={a.name}>
              <AppMark app={a} iconsDir={iconsDir} /> <span>{a.name}</span> <strong>{legacyDuration(a.seconds)}</strong> <small>{a.share}%</small>
              <span className="legacy-bar" style={{ width: `${a.share}%` }} />
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}

export function AppMatrixCard({ matrix }: { matrix: AppMatrix }) {
  return (
    <section className="legacy-card" aria-label="Project x App Time Matrix">
      <h3>Project x App Time Matrix</h3>
      {matrix.rows.length === 0 ? (
        <p>No project or app activity in this range.</p>
      ) : (
        <table className="legacy-table">
          <thead>
            <tr>
              <th>Projects / Apps</th>
              {matrix.apps.map((a) => (
                <th key={a}>{a}</th>
              ))}
              <th>Total</th>
            </tr>
          </thead>
          <tbody>
            {matrix.rows.map((r) => (
              <tr key={r.id ?? 'none'}>
                <th scope="row">
                  <span className="legacy-dot" style={{ background: r.color }} /> {r.name}
                </th>
                {r.cells.map((v, i) => (
                  <td key={matrix.apps[i]} style={{ background: shade(v, matrix.max, r.color) }}>
                    {v > 0 ? legacyDuration(v) : '—'}
                  </td>
                ))}
                <td>{legacyDuration(r.total)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}


/** "Session Detail", a modal that Escape and the backdrop close. */
export function SessionDetail({ row, topApp, onClose }: { row: SessionRow; topApp: string; onClose: () => void }) {
  const format = useLegacyTimeFormat();
  const clock = (iso: string | null | undefined) => clockOf(iso, format, 'now');
  const t = entryTotals(row.entry);
  const whole = Math.max(1, t.total);
  return (
    <ModalDialog label="Session Detail" onClose={onClose}>
      <h2>Session Detail</h2>
      <p>
        {clock(row.entry.start_time)} – {clock(row.entry.end_time)} · {new Date(row.entry.start_time).toLocaleDateString()} · {row.project}
      </p>
      <p>
        {row.score === null ? 'No score' : `Score ${row.score}`} · {row.type}
      </p>
      <div className="legacy-split" aria-hidden>
        <span style={{ width: `${(t.productive / whole) * 100}%`, background: '#51D982' }} />
        <span style={{ width: `${(t.idle / whole) * 100}%`, background: '#D9A566' }} />
        <span style={{ width: `${(t.breakTime / whole) * 100}%`, background: '#4C93FF' }} />
      </div>
      <dl className="legacy-facts">
        <dt>Productive</dt>
        <dd>{legacyDuration(t.productive)}</dd>
        <dt>Idle</dt>
        <dd>{legacyDuration(t.idle)}</dd>
        <dt>Break</dt>
        <dd>{legacyDuration(t.breakTime)}</dd>
        <dt>Switches</dt>
        <dd>{row.entry.context_switches_count || 0}</dd>
      </dl>
      <p>Top app: {topApp}</p>
      <button type="button" onClick={onClose}>
        Close
      </button>
    </ModalDialog>
  );
}
