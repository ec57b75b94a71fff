// Time reports: totals of the chosen range, its panels and the CSV export.
import { Download, SlidersHorizontal } from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
import type { PageProps } from '../../../kit/nav/drawerRequest';
import { RangePicker } from '../../../kit/controls/RangePicker';
import { formatMoney, monthDay } from '../../../kit/data/dashboardFormat';
import { useNotes, useProjects, useViewer } from '../../../kit/data/hooks';
import { currentDayKey, formatMinutesShort, resolveRange, wholeMinuteParts } from '../../../kit/data/ranges';
import { exportCsv } from '../../../kit/export/sessionsCsv';
import { attachNotesToSessions } from '../../../kit/timeline/noteSpans';
import { DayTimeline } from '../../../kit/timeline/DayTimeline';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { useHeldReport, useRangeAppRows } from '../shared/heldRecords';
import { useReportRange } from '../shared/reportRange';
import { hoursText } from '../../../kit/services/words';
import { DailyAllocation } from './DailyAllocation';
import { ProjectBreakdown } from './ProjectBreakdown';
import { reportSummary, timelineDay } from './reportSummary';
import { SessionLog } from './SessionLog';
import { ActivePercentChart } from './ActivePercentChart';
import { TopApps } from './TopApps';
import { IconButton, MetricsRow, Switch, type MetricTile } from '../shared/analyticsKit';
import { Tooltip } from '../../../kit/controls/Tooltip';
import { usePopover } from '../../../kit/controls/usePopover';
import '../pages.css';

const SECTIONS = [
  ['allocation', 'Daily allocation'],
  ['breakdown', 'Projects & apps'],
  ['activity', 'Active % over time'],
  ['sessions', 'Session log'],
] as const;
type Section = (typeof SECTIONS)[number][0];

export function exportedText(rows: number) {
  return `Exported ${rows} ${rows === 1 ? 'session' : 'sessions'}`;
}

/** The period's tracked time and its active, idle and break parts as minute texts; the parts, rounded
 * together, add up to no more than the tracked time shown beside them. */
export function periodMinuteTexts(s: { total: number; active: number; idle: number; break: number }) {
  const [active, idle, brk] = wholeMinuteParts([s.active, s.idle, s.break], s.total);
  return { total: formatMinutesShort(s.total), active: formatMinutesShort(active), idle: formatMinutesShort(idle), break: formatMinutesShort(brk) };
}

export function ReportsPage({ navigate, openDrawer, say }: PageProps) {
  const [key, setKey] = useReportRange();
  const today = currentDayKey();
  const range = useMemo(() => resolveRange(key, today), [key, today]);
  const held = useHeldReport(range);
  const viewer = useViewer();
  useProjects();
  const [visible, setVisible] = useState<Record<Section, boolean>>({ allocation: true, breakdown: true, activity: true, sessions: true });
  // The sections popover: a press outside it and its button puts it away, and Escape does wherever
  // the keyboard is (on the button as in the list), giving the keyboard back to the button.
  const sections = usePopover();
  const sectionsOpen = sections.open;
  const setSectionsOpen = sections.setOpen;
  const [selected, setSelected] = useState<string | null>(null);
  const records = held.records;
  const goalMinutes = viewer.user?.daily_goal_hours ? viewer.goalHours * 60 : null;
  const summary = useMemo(() => reportSummary(records, held.range, goalMinutes), [records, held.range, goalMinutes]);
  const day = timelineDay(selected, held.range, records);
  const dayRange = useMemo(() => ({ start: day ?? today, end: day ?? today }), [day, today]);
  // The range's records carry their strips; the day's timeline lays its application rows out too.
  const dayRecords = useMemo(() => records.filter((r) => r.date === day), [records, day]);
  const { notes } = useNotes(dayRange);
  // Asked while the records load too, when the day is not known yet: it is most often today.
  const dayRows = useRangeAppRows(dayRange, !!day || !held.ready);
  const ready = held.ready && !held.stale && !(day && dayRows === null);
  // The sections are first drawn together with the day's application rows. With the range's records
  // already read (another page read them), drawing every section before the rows are in lays out and
  // paints the whole page first, and the rows, read in a few milliseconds, wait behind that; the page
  // is then drawn a second time for them. Once drawn, the sections stay while another day's rows or
  // another range load.
  const drawn = useRef(false);
  if (ready) drawn.current = true;
  const pending = !ready && (records.length === 0 || !drawn.current);
  // The sections drawn from the range's records alone are kept between renders: when another day's
  // application rows or the notes come in after the sections are drawn, only the figures and the
  // day's timeline are drawn again, not every section.
  const allocation = useMemo(() => <DailyAllocation records={records} range={held.range} selected={selected} onSelect={setSelected} />, [records, held.range, selected]);
  const breakdown = useMemo(
    () => (
      <div className="nl-row-two">
        <ProjectBreakdown records={records} openProject={(id) => navigate(`projects/${id}`)} />
        <TopApps records={records} />
      </div>
    ),
    [records, navigate],
  );
  const activity = useMemo(() => <ActivePercentChart records={records} range={held.range} showTotal={false} />, [records, held.range]);
  const sessionLog = useMemo(() => <SessionLog records={records} />, [records]);
  const spans = useMemo(() => attachNotesToSessions(notes, dayRecords, { checkInIntervalMin: viewer.user?.project_check_in_interval_minutes }), [notes, dayRecords, viewer.user?.project_check_in_interval_minutes]);
  const runExport = async () => {
    const result = await exportCsv(records, `vantory-${range.start}-${range.end}.csv`);
    if (result.ok) say(exportedText(result.rows));
    else if (!result.cancelled) say('Could not export the report');
  };
  const share = (m: number) => (summary.total > 0 ? `${Math.round((m / summary.total) * 100)}% of tracked time` : 'Nothing tracked in this period');
  const trendLabel = `Daily trend, ${range.label.toLowerCase()}`;
  const trendOf = (key: 'active' | 'idle' | 'break') => (ready && summary.trends.length > 1 ? summary.trends.map((d) => d[key]) : undefined);
  const minutes = periodMinuteTexts(summary);
  const metrics: MetricTile[] = [
    { title: 'Active', value: ready ? minutes.active : '—', caption: ready ? share(summary.active) : '', icon: 'activity', type: 'productive', trend: trendOf('active'), trendLabel },
    { title: 'Idle', value: ready ? minutes.idle : '—', caption: ready ? share(summary.idle) : '', icon: 'gauge', type: 'idle', trend: trendOf('idle'), trendLabel },
    { title: 'Break', value: ready ? minutes.break : '—', caption: ready ? share(summary.break) : '', icon: 'coffee', type: 'break', trend: trendOf('break'), trendLabel },
    {
      title: 'Sessions',
      value: ready ? String(summary.sessions) : '—',
      caption: !ready ? '' : summary.blockMinutes > 0 ? `${formatMinutesShort(summary.blockMinutes)} in sessions of 45m or more` : summary.sessions > 0 ? 'No session reached 45m active yet' : 'No sessions in this period',
      icon: 'layers',
      type: 'focus',
    },
    ...(summary.goalDays !== null
      ? [{ title: 'Goal days', value: ready ? `${summary.goalDays} of ${summary.days}` : '—', caption: ready ? `days reached your ${hoursText(viewer.goalHours)} goal` : '', icon: 'target', type: 'goal' as const }]
      : []),
  ];
  const anyVisible = SECTIONS.some(([id]) => visible[id]);

  return (
    <div className="nl-page nl-reports" aria-busy={!ready}>
      <header className="nl-page-head">
        <AnalyticsNav current="reports" navigate={navigate} />
        <h1>Time reports</h1>
        <div className="nl-toolbar">
          <RangePicker value={key} onChange={setKey} label="Report date range" />
          {/* The kit's tooltip names these buttons on hover, so the native title stays empty. */}
          <Tooltip label="Export as CSV">
            <IconButton icon={Download} label="Export time report" title="" className="nl-button" iconSize={16} onClick={() => void runExport()} />
          </Tooltip>
          <div ref={sections.container} className="nl-sections-control">
            <Tooltip label="Choose sections">
              <IconButton
                ref={sections.trigger}
                icon={SlidersHorizontal}
                label="Choose the sections on this page"
                title=""
                className="nl-button"
                iconSize={16}
                aria-expanded={sectionsOpen}
                onClick={() => setSectionsOpen(!sectionsOpen)}
              />
            </Tooltip>
            {sectionsOpen ? (
              <div ref={sections.panel} className="nl-popover" role="dialog" aria-label="Sections on this page">
                <strong>On this page</strong>
                <p>Show or hide sections.</p>
                {SECTIONS.map(([id, label]) => (
                  <Switch key={id} label={label} checked={visible[id]} onChange={(on) => setVisible({ ...visible, [id]: on })}>
                    {label}
                  </Switch>
                ))}
              </div>
            ) : null}
          </div>
        </div>
      </header>
      <section className="nl-card nl-summary" aria-label="Selected period summary">
        <p>
          {monthDay(held.range.start)} – {monthDay(held.range.end)} · Tracked time
        </p>
        <strong>{ready ? minutes.total : '—'}</strong>
        <div className="nl-split-bar">
          {(['active', 'idle', 'break'] as const).map((t) => (
            <span key={t} className={`is-${t === 'active' ? 'productive' : t}`} style={{ width: `${summary.total > 0 ? (summary[t] / summary.total) * 100 : 0}%` }} />
          ))}
        </div>
      </section>
      <MetricsRow metrics={metrics} label={`${range.label}: active, idle, break and sessions`} />
      {ready && summary.billable > 0 ? (
        <section className="nl-card nl-billable" aria-label="Billable activity">
          <p>
            <strong>{formatMinutesShort(summary.billable)}</strong> billable activity
          </p>
          <p>
            <strong>{formatMoney(summary.earnings, viewer.currency)}</strong> estimated value
          </p>
          <p className="nl-caption">{viewer.currency} · Active time at project rates</p>
        </section>
      ) : null}
      {pending ? (
        <p className="nl-pending">Loading this period…</p>
      ) : anyVisible ? (
        <>
          {visible.allocation ? allocation : null}
          {visible.allocation && day ? (
            <DayTimeline
              records={dayRecords}
              today={day}
              spans={spans}
              rows={dayRows}
              openSession={(r) => openDrawer({ kind: 'session', value: r })}
              goCalendar={day === today ? () => navigate('calendar') : undefined}
              title={day === today ? "Today's timeline" : formatDateLabel(day, 'en-GB', { weekday: 'long', day: 'numeric', month: 'short' })}
              emptyText={day === today ? 'Nothing tracked yet today.' : 'Nothing tracked on this day.'}
              nowMs={day === today ? undefined : pastDayNow(dayRecords, day)}
            />
          ) : null}
          {visible.breakdown ? breakdown : null}
          {visible.activity ? activity : null}
          {visible.sessions ? sessionLog : null}
        </>
      ) : (
        <div className="nl-empty">
          <p>Your summary is still here. Add sections with the sections button.</p>
          <button type="button" className="nl-button" onClick={() => setSectionsOpen(true)}>
            Choose sections
          </button>
        </div>
      )}
    </div>
  );
}

function pastDayNow(records: readonly { endMs: number }[], day: string): number {
  const ends = records.map((r) => r.endMs).filter(Number.isFinite);
  return ends.length ? Math.max(...ends) : new Date(`${day}T23:59:59`).getTime();
}
