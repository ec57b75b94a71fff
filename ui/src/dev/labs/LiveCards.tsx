// The charts lab's cards computed from the user's own entries and app usage.
import { useState } from 'react';
import { Bar, BarChart, XAxis } from 'recharts';
import type { AppEntrySummaryRow, TimeEntry } from '../../kit/data/records';
import { entryDay } from '../../legacy/legacyFigures';
import { parseDateKey } from '../../kit/services/dateRange';
import { useTimeTracking } from '../../tracker/trackingContext';
import { C, Card, PlainCard, tip } from './chartKit';
import { dailyAllocation, dailyAudit, dayTotals, focusProof, proofDay, weeklyFocus } from './liveCards';

/** Whole hours and minutes, minutes alone below an hour. */
const hm = (seconds: number) => {
  const m = Math.floor(Math.max(0, seconds) / 60);
  return m >= 60 ? `${Math.floor(m / 60)}h ${m % 60}m` : `${m}m`;
};
const clock = (iso: string | null) => (iso ? new Date(iso).toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' }) : 'now');

function WeeklyFocusCard({ entries, keys }: { entries: TimeEntry[]; keys: string[] }) {
  const focus = weeklyFocus(dayTotals(entries, keys), keys);
  const [hover, setHover] = useState<number | null>(null);
  const day = focus.days[hover ?? focus.days.length - 1];
  const sum = focus.days.reduce((a, d) => ({ deep: a.deep + d.focus, lost: a.lost + d.lost }), { deep: 0, lost: 0 });
  return (
    <Card
      title="Weekly Focus Score"
      subtitle={`${focus.score} · ${focus.delta}`}
      footer={
        <>
          {day && (
            <p>
              {day.label} · {hm(day.focus)} deep · {hm(day.lost)} lost
            </p>
          )}
          <p>
            Deep Work {hm(sum.deep)} · Lost Time {hm(sum.lost)}
          </p>
        </>
      }
    >
      <BarChart data={focus.days.map((d) => ({ day: d.label, Focus: Math.round(d.focus / 60), Lost: Math.round(d.lost / 60) }))} onMouseMove={(s) => typeof s?.activeTooltipIndex === 'number' && setHover(s.activeTooltipIndex)}>
        <XAxis dataKey="day" />
        {tip}
        <Bar dataKey="Lost" stackId="s" fill={C.d} />
        <Bar dataKey="Focus" stackId="s" fill={C.a} />
      </BarChart>
    </Card>
  );
}

function DailyAllocationCard({ summary }: { summary: AppEntrySummaryRow[] }) {
  const { projects } = useTimeTracking();
  const a = dailyAllocation(summary, projects);
  const first = a.bars[0];
  const [hover, setHover] = useState<{ bar: number; seg: number } | null>(null);
  const bar = a.bars[hover?.bar ?? 0];
  const seg = bar?.segments[hover?.seg ?? 0];
  const most = Math.max(8 * 3600, ...a.bars.map((b) => b.seconds));
  return (
    <PlainCard title="Daily Allocation">
      {!first ? (
        <p>No app usage yet.</p>
      ) : (
        <>
          <div className="dev-alloc">
            {a.bars.map((b, i) => (
              <div key={b.id ?? 'none'} aria-label={b.name} className="dev-row">
                <span>{b.name}</span>
                <span className="dev-alloc-bar" style={{ width: `${(b.seconds / most) * 100}%` }}>
                  {b.segments.map((s, j) => (
                    <span key={s.app} title={`${b.name} · ${s.app}`} style={{ flex: s.seconds, background: s.color }} onMouseEnter={() => setHover({ bar: i, seg: j })} />
                  ))}
                </span>
              </div>
            ))}
            <div className="dev-hours">
              {['0h', '2h', '4h', '6h', '8h'].map((h) => (
                <span key={h}>{h}</span>
              ))}
            </div>
          </div>
          {seg && (
            <p role="status">
              {bar.name} · {seg.app} · {hm(seg.seconds)} · {Math.round((seg.seconds / bar.seconds) * 100)}%
            </p>
          )}
          <ul className="dev-pills">
            {a.legend.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
          <dl className="dev-facts">
            <dt>Total Apps</dt>
            <dd>{a.totalApps}</dd>
            <dt>Top Project</dt>
            <dd>{a.topProject ? `${a.topProject.name} · ${a.topProject.share}% share` : '—'}</dd>
            <dt>Total Time</dt>
            <dd>{hm(a.totalSeconds)}</dd>
          </dl>
        </>
      )}
    </PlainCard>
  );
}

function FocusProofCard({ entries, summary, keys }: { entries: TimeEntry[]; summary: AppEntrySummaryRow[]; keys: string[] }) {
  const { projects } = useTimeTracking();
  const f = focusProof(entries, summary, keys, projects);
  const [peak, setPeak] = useState<number | null>(null);
  const chosen = f.peaks[peak ?? f.peakIndex];
  const most = Math.max(1, ...f.peaks.map((p) => p.value));
  const block = f.blocks[0];
  return (
    <PlainCard title="Focus Proof" subtitle={parseDateKey(f.day).toLocaleDateString('en-US', { weekday: 'short', month: 'short', day: 'numeric' })}>
      <div className="dev-tiles">
        <span>
          <strong>{hm(f.totalFocus)}</strong> Total Focus
        </span>
        <span>
          <strong>{f.appsUsed}</strong> Apps Used
        </span>
        <span>
          <strong>{f.activityScore}/100</strong> Activity Score
        </span>
      </div>
      {f.blocks.length === 0 ? (
        <p>No focus blocks yet.</p>
      ) : (
        <div className="dev-timeline" aria-label="Focus blocks">
          {f.blocks.map((b) => (
            <span key={b.start} title={`${b.label}: ${clock(b.start)} – ${clock(b.end)}`} style={{ left: `${b.left}%`, width: `${b.width}%`, background: b.color }}>
              {b.label}
            </span>
          ))}
        </div>
      )}
      <div className="dev-hours">
        {f.window.labels.map((l, i) => (
          <span key={i}>{l}</span>
        ))}
      </div>
      <div className="dev-bars" aria-label="Peak activity">
        {f.peaks.map((p, i) => (
          <span key={p.label} title={p.label} aria-pressed={i === (peak ?? f.peakIndex)} onMouseEnter={() => setPeak(i)} style={{ height: `${(p.value / most) * 100}%`, background: i === (peak ?? f.peakIndex) ? C.a : '#8A8F98' }} />
        ))}
      </div>
      <dl className="dev-facts">
        <dt>Focus block</dt>
        <dd>{block ? `${block.label} · ${clock(block.start)} – ${clock(block.end)}` : 'No blocks'}</dd>
        <dt>Peak activity</dt>
        <dd>
          {chosen.label} · {hm(chosen.value)}
        </dd>
      </dl>
    </PlainCard>
  );
}

function DailyAuditCard({ entries, keys }: { entries: TimeEntry[]; keys: string[] }) {
  const day = proofDay(entries, keys);
  const audit = dailyAudit(entries.filter((e) => entryDay(e) === day));
  return (
    <PlainCard title="Daily Audit" subtitle={parseDateKey(day).toLocaleDateString('en-US', { weekday: 'short', month: 'short', day: 'numeric' })}>
      <p>Total idle {hm(audit.totalIdle)}</p>
      {audit.rows.length === 0 ? (
        <p>No idle data yet.</p>
      ) : (
        <ul className="dev-group">
          {audit.rows.map((r) => (
            <li key={r.label}>
              <strong>{r.label}</strong> {hm(r.seconds)} · {clock(r.start)}
            </li>
          ))}
        </ul>
      )}
      <ul className="dev-pills">
        <li>Active</li>
        <li>Idle</li>
        <li>Break</li>
      </ul>
    </PlainCard>
  );
}

export function LiveCards({ entries, summary, keys }: { entries: TimeEntry[]; summary: AppEntrySummaryRow[]; keys: string[] }) {
  return (
    <>
      <WeeklyFocusCard entries={entries} keys={keys} />
      <DailyAllocationCard summary={summary} />
      <FocusProofCard entries={entries} summary={summary} keys={keys} />
      <DailyAuditCard entries={entries} keys={keys} />
    </>
  );
}
