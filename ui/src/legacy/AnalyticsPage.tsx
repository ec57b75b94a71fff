// The older shell's Analytics: a range, three views and the table exports.
import { useCallback, useState } from 'react';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { billableSeconds, entryTotals } from '../user/appVersion';
import { clampPercent, entrySeconds, legacyDuration, scoreBand } from './legacyFigures';
import { activeIdleBreak, AppMatrixCard, DonutCard, FocusHeatmapCard, TopAppsCard } from './ReportCards';
import { RangeButtons, useLegacyRange } from './RangeButtons';
import { readRangeReport, periodChange, type RangeReport } from './rangeReport';
import { appMatrix, bestAndWorst, projectBreakdown, topAppByEntry, topApps } from './reportFigures';
import { SessionTable } from './SessionTable';
import { allocationBars, sessionsByHour, switchesByHour } from './analyticsTrends';
import { AllocationCard, EnergyCard, PeakWindowCard, SwitchingCard, TimeOfDayCard } from './TrendCards';
import { summarizeContextSwitches } from '../kit/data/contextSwitches';
import { sessionRows } from './sessionRows';
import { ANALYTICS_EXPORTS, exportAnalyticsTable } from './tableExport';
import { ExportMenu, LoadFailed } from './LegacyControls';
import { useLegacyData } from './useLegacyData';

const VIEWS = {
  Focus: "When you're productive, when focus drops, and what breaks flow.",
  Time: 'See where your time goes and how it is allocated.',
  Sessions: 'Every session, scored and sliced.',
} as const;
type View = keyof typeof VIEWS;

const EXPORTS = ANALYTICS_EXPORTS.map((item) => ({ id: item.table, label: item.label, run: () => exportAnalyticsTable(item) }));

export default function AnalyticsPage() {
  const [range, choice, setChoice] = useLegacyRange();
  const [view, setView] = useState<View>('Focus');
  const [filter, setFilter] = useState('All Sessions');
  const [search, setSearch] = useState('');
  const { projects } = useTimeTracking();
  const { currentUser } = useUser();
  const read = useCallback(() => readRangeReport(range), [range]);
  const [state, reload] = useLegacyData<RangeReport>(read, '[ANALYTICS_PAGE] load:');
  const entries = state.data?.entries ?? [];
  const rows = sessionRows(entries, projects);
  const segments = state.data?.segments ?? [];
  const appOf = topAppByEntry(segments);
  const sumOf = (list: typeof entries) =>
    list.reduce((a, e) => {
      const t = entryTotals(e);
      return { productive: a.productive + t.productive, idle: a.idle + t.idle, breakTime: a.breakTime + t.breakTime };
    }, { productive: 0, idle: 0, breakTime: 0 });
  const sums = sumOf(entries);
  const before = sumOf(state.data?.previous ?? []);
  const total = rows.reduce((s, r) => s + r.seconds, 0);
  const beforeTotal = (state.data?.previous ?? []).reduce((s, e) => s + entrySeconds(e), 0);
  const idleBilled = Boolean(currentUser?.bill_idle_time);
  const billable = entries.reduce((s, e) => {
    const p = projects.find((x) => x.id === e.project_id);
    return s + (p && p.billing_method !== 'none' ? billableSeconds(e, idleBilled) : 0);
  }, 0);
  const q = search.trim().toLowerCase();
  const shown = rows.filter((r) => (filter === 'All Sessions' || r.type === filter) && (!q || [r.project, r.type, r.entry.note ?? '', appOf.get(r.entry.id) ?? ''].some((x) => x.toLowerCase().includes(q))));
  const scored = rows.filter((r) => r.score !== null);
  const bands = ['Productive (70+)', 'Medium (40-69)', 'Low (0-39)'].map((band) => ({ band, n: scored.filter((r) => scoreBand(r.score!) === band).length }));
  const extremes = bestAndWorst(rows);
  const breakdown = projectBreakdown(entries, projects, entrySeconds);
  const score = total > 0 ? clampPercent((sums.productive / total) * 100) : 0;
  const beforeScore = beforeTotal > 0 ? clampPercent((before.productive / beforeTotal) * 100) : 0;
  const breakdownCard = <DonutCard title="Project Time Breakdown" parts={breakdown} empty="No project time in this range." footer={`Across ${breakdown.length} ${breakdown.length === 1 ? 'project' : 'projects'}`} />;

  return (
    <div className="legacy-page">
      <header className="legacy-header">
        <h1>Analytics</h1>
        <RangeButtons choice={choice} onChange={setChoice} />
        <ExportMenu items={EXPORTS} />
      </header>
      <div role="tablist" aria-label="Views">
        {(Object.keys(VIEWS) as View[]).map((v) => (
          <button key={v} type="button" role="tab" aria-selected={view === v} onClick={() => setView(v)}>
            {v}
          </button>
        ))}
      </div>
      <p>{VIEWS[view]}</p>
      {state.kind === 'failed' && (
<LoadFailed text="Couldn't load analytics." onRetry={reload} />
      )}
      {view === 'Focus' && (
        <>
          <section className="legacy-cards">
            <div>
              <span>Weekly Focus Score</span> <strong>{score}</strong> <small>{periodChange(score, beforeScore)}</small>
            </div>
            <div>
              <span>Productive</span> <strong>{legacyDuration(sums.productive)}</strong>
            </div>
            <div>
              <span>Idle / Break</span> <strong>{legacyDuration(sums.idle + sums.breakTime)}</strong>
            </div>
          </section>
          <div className="legacy-grid">
            <FocusHeatmapCard entries={entries} />
            <PeakWindowCard entries={entries} />
            <SwitchingCard summary={summarizeContextSwitches(segments, range.startKey, range.endKey)} hours={switchesByHour(segments)} />
            <EnergyCard entries={entries} endKey={range.endKey} />
            {breakdownCard}
          </div>
        </>
      )}
      {view === 'Time' && (
        <>
          <section className="legacy-cards">
            <div>
              <span>Total Tracked Time</span> <strong>{legacyDuration(total)}</strong> <small>100% of tracked time</small>
            </div>
            <div>
              <span>Billable Time</span> <strong>{legacyDuration(billable)}</strong> <small>{total > 0 ? clampPercent((billable / total) * 100) : 0}% of total time</small>
            </div>
            <div>
              <span>Non-Billable Time</span> <strong>{legacyDuration(Math.max(0, total - billable))}</strong> <small>{total > 0 ? clampPercent(((total - billable) / total) * 100) : 0}% of total time</small>
            </div>
            <div>
              <span>Active Time</span> <strong>{legacyDuration(sums.productive)}</strong> <small>{periodChange(sums.productive, before.productive)}</small>
            </div>
            <div>
              <span>Idle Time</span> <strong>{legacyDuration(sums.idle)}</strong>
            </div>
            <div>
              <span>Break Time</span> <strong>{legacyDuration(sums.breakTime)}</strong>
            </div>
          </section>
          <AppMatrixCard matrix={appMatrix(segments, projects)} />
          <AllocationCard bars={allocationBars(entries, projects, range)} />
          <div className="legacy-grid">
            <DonutCard
              title="Billable vs Non-Billable"
              parts={[
                { label: 'Billable', seconds: billable, color: '#51D982' },
                { label: 'Non-Billable', seconds: Math.max(0, total - billable), color: '#a49587' },
              ]}
              footer={`Billable rate: ${total > 0 ? clampPercent((billable / total) * 100) : 0}%`}
            />
            <DonutCard title="Active / Idle / Break" parts={activeIdleBreak(entries)} footer={`Active time: ${total > 0 ? clampPercent((sums.productive / total) * 100) : 0}%`} />
            <TopAppsCard apps={topApps(state.data?.summary ?? [])} iconsDir={state.data?.iconsDir ?? null} />
          </div>
        </>
      )}
      {view === 'Sessions' && (
        <section>
          <div className="legacy-cards">
            <div>
              <span>Total Sessions</span> <strong>{rows.length}</strong> <small>{rows.filter((r) => r.type === 'Productive').length} productive</small>
            </div>
            <div>
              <span>Total Time</span> <strong>{legacyDuration(total)}</strong> <small>Productive {legacyDuration(sums.productive)}</small>
            </div>
            <div>
              <span>Best Session</span> <strong>{extremes ? `${legacyDuration(extremes.best.seconds)} · Score ${extremes.best.score}` : 'No scored sessions'}</strong>
            </div>
            <div>
              <span>Worst Session</span> <strong>{extremes ? `${legacyDuration(extremes.worst.seconds)} · Score ${extremes.worst.score}` : 'No scored sessions'}</strong>
            </div>
          </div>
          <input type="search" placeholder="Search sessions..." value={search} onChange={(e) => setSearch(e.target.value)} />
          <div role="group" aria-label="Filter">
            {['All Sessions', 'Productive', 'Low Focus', 'Idle', 'Break'].map((f) => (
              <button key={f} type="button" aria-pressed={filter === f} onClick={() => setFilter(f)}>
                {f}
              </button>
            ))}
          </div>
          <SessionTable key={`${filter}|${q}`} rows={shown} topApps={appOf} />
          <div className="legacy-grid">
            <section className="legacy-card" aria-label="Focus Score Distribution">
              <h3>Focus Score Distribution</h3>
              <ul>
                {bands.map((b) => (
                  <li key={b.band}>
                    {b.band} {scored.length ? clampPercent((b.n / scored.length) * 100) : 0}%
                  </li>
                ))}
              </ul>
            </section>
            <TimeOfDayCard hours={sessionsByHour(entries)} />
            {breakdownCard}
          </div>
        </section>
      )}
    </div>
  );
}
