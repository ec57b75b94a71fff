// One local day as a band: slots of tracked time, untracked gaps, the hour
// axis and the now marker. Clicking a slot opens its session.
import { useEffect, useMemo, useState, type MouseEvent } from 'react';
import { Icon } from '../components/icons';
import type { UsageRow } from '../data/records';
import { workWindowForDay } from '../services/workWindow';
import { useCachedQuery } from '../data/cache';
import { iconsDirLoader } from '../data/loaders';
import { AppIcon } from '../controls/AppIcon';
import { TimelineHoverCard, type HoverTarget } from './TimelineHoverCard';
import { formatSlotMinutes } from './slotFormat';
import './timeline.css';
import { formatClockString, formatHour, formatMinutes, formatMinutesRange, type TimeFormat } from '../services/timeFormat';
import { clockMinutesOfDay, instantAtClockMinutes } from '../services/clockMinutes';
import type { SessionRecord } from '../data/sessionRecord';
import { useViewer } from '../data/hooks';
import { useLiveSelector } from '../data/useDashboard';
import { durationInWords } from '../services/words';
import { buildDayTimeline, type TimelineGap, type TimelineSlot } from './dayTimeline';
import type { NoteSpan } from './noteSpans';
import { MIN_SESSION_MS } from './geometry';

const selectClock = (c: { clock: string }) => c.clock;

export { formatSlotMinutes };

function spanRange(startMs: number, endMs: number, day: string, format: TimeFormat, live: boolean): string {
  const a = clockMinutesOfDay(startMs, day);
  const b = clockMinutesOfDay(endMs, day);
  return live ? `${formatMinutes(a, format)}–now` : formatMinutesRange(a, b, format);
}

export interface DayTimelineProps {
  records: readonly SessionRecord[];
  today: string;
  spans?: readonly NoteSpan[];
  rows?: readonly UsageRow[] | null;
  openSession: (record: SessionRecord) => void;
  goCalendar?: () => void;
  minSessionMs?: number;
  nowMs?: number;
  title?: string;
  emptyText?: string;
}

export function DayTimeline({ records, today, spans, rows = null, openSession, goCalendar, minSessionMs = MIN_SESSION_MS, nowMs, title = "Today's timeline", emptyText = 'Nothing tracked yet today.' }: DayTimelineProps) {
  const { timeFormat, user } = useViewer();
  const clock = useLiveSelector(selectClock);
  const iconsDir = useCachedQuery('icons-dir', iconsDirLoader).data ?? null;
  const [target, setTarget] = useState<HoverTarget | null>(null);
  const hovered = target?.item.key ?? null;
  const schedule = user?.work_schedule;
  const work = useMemo(() => workWindowForDay(schedule, today), [schedule, today]);
  // Scrolling the page, resizing the window or Escape puts the card away.
  useEffect(() => {
    if (!target) return;
    const clear = () => setTarget(null);
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && clear();
    const content = document.querySelector('.nl-page-content');
    content?.addEventListener('scroll', clear, { passive: true });
    window.addEventListener('resize', clear);
    window.addEventListener('keydown', onKey);
    return () => {
      content?.removeEventListener('scroll', clear);
      window.removeEventListener('resize', clear);
      window.removeEventListener('keydown', onKey);
    };
  }, [target]);
  // The live clock's text changes once a second: the model follows it.
  const now = useMemo(() => nowMs ?? Date.now(), [nowMs, clock]); // eslint-disable-line react-hooks/exhaustive-deps -- clock is the tick that re-reads the time
  const model = useMemo(() => buildDayTimeline({ records, spans, rows, nowMs: now, day: today, work, minSessionMs }), [records, spans, rows, now, today, work, minSessionMs]);
  const { frame } = model;
  const pct = (ms: number) => ((ms - frame.startMs) / (frame.endMs - frame.startMs)) * 100;
  const described = model.slots.some((s) => s.description);
  const slotLabel = (s: TimelineSlot) =>
    [s.title, spanRange(s.startMs, s.endMs, today, timeFormat, s.isLive), durationInWords(s.minutes)].join(', ') + (s.description ? '' : ', no note');
  const gapLabel = (g: TimelineGap) => [g.trailing ? 'Not tracking' : 'Untracked', spanRange(g.startMs, g.endMs, today, timeFormat, false), durationInWords(g.minutes)].join(', ');
  const open = (s: TimelineSlot) => {
    const r = records.find((x) => x.id === s.recordId);
    if (r) openSession(r);
  };
  const nowPct = pct(now);
  const showNow = nowMs === undefined && nowPct >= 0 && nowPct <= 100;
  const hover = (item: TimelineSlot | TimelineGap) => (e: MouseEvent<HTMLElement>) => setTarget({ item, anchor: e.currentTarget, pointerX: e.clientX });
  // The card follows the model: a rebuilt slot keeps its key.
  const live = target ? [...model.slots, ...model.gaps].find((x) => x.key === target.item.key) : undefined;
  const shownTarget = target && live ? { ...target, item: live } : null;
  const range = (a: number, b: number, isLive = false) => spanRange(a, b, today, timeFormat, isLive);
  return (
    <section className="nl-card nl-timeline" aria-label={title}>
      <header className="nl-card-head">
        <h2>{title}</h2>
        <p className="nl-caption">
          As it happened: activity, apps and your check-in notes.
          {goCalendar ? (
            <button type="button" className="nl-link" onClick={goCalendar}>
              Sessions by project →
            </button>
          ) : null}
        </p>
        <ul className="nl-legend">
          <li className="is-productive">Active</li>
          <li className="is-idle">Idle</li>
          <li className="is-break">Break</li>
          <li className="is-gap">Untracked</li>
          {described ? (
            <li className="is-pen">
              <Icon name="pen-line" size={12} strokeWidth={2} /> Note
            </li>
          ) : null}
        </ul>
      </header>
      <div className="nl-timeline-band" onMouseLeave={() => setTarget(null)}>
        {Array.from({ length: frame.hours + 1 }, (_, i) => (
          <span key={i} className="nl-timeline-grid" style={{ left: `${(i / Math.max(1, frame.hours)) * 100}%` }} />
        ))}
        {model.slots.length === 0 ? <p className="nl-timeline-empty">{emptyText}</p> : null}
        {model.gaps.map((g) => (
          <span
            key={g.key}
            role="img"
            className={['nl-timeline-gap', g.trailing ? 'is-trailing' : ''].filter(Boolean).join(' ')}
            aria-label={gapLabel(g)}
            style={{ left: `${pct(g.startMs)}%`, width: `${pct(g.endMs) - pct(g.startMs)}%` }}
            onMouseEnter={hover(g)}
          />
        ))}
        {model.slots.map((s) => (
          <button
            key={s.key}
            type="button"
            className={['nl-timeline-slot', `is-${s.type}`, s.description ? 'has-note' : '', !s.description && !s.app ? 'is-state' : '', s.isLive ? 'is-live' : '', hovered === s.key ? 'is-hovered' : '']
              .filter(Boolean)
              .join(' ')}
            aria-label={slotLabel(s)}
            style={{ left: `${pct(s.startMs)}%`, width: `${Math.max(0.3, pct(s.endMs) - pct(s.startMs))}%` }}
            onMouseEnter={hover(s)}
            onFocus={(e) => setTarget({ item: s, anchor: e.currentTarget, pointerX: null })}
            onBlur={() => setTarget(null)}
            onClick={() => open(s)}
          >
            {s.parts.map((p, i) => (
              <span key={i} className={`nl-timeline-part is-${p.type}`} style={{ left: `${((p.startMs - s.startMs) / Math.max(1, s.endMs - s.startMs)) * 100}%`, width: `${((p.endMs - p.startMs) / Math.max(1, s.endMs - s.startMs)) * 100}%` }} />
            ))}
            <span className="nl-timeline-label">
              {s.description ? <Icon name="pen-line" className="nl-pen" size={16} strokeWidth={2} /> : s.app ? <AppIcon name={s.app.name} iconKey={s.app.iconKey} iconsDir={iconsDir} size={16} /> : null}
              <span className="nl-timeline-title">{s.title}</span>
            </span>
            <span className="nl-timeline-line" aria-hidden="true">
              {s.parts.map((p, i) => (
                <span key={i} className={`is-${p.type}`} style={{ left: `${((p.startMs - s.startMs) / Math.max(1, s.endMs - s.startMs)) * 100}%`, width: `${((p.endMs - p.startMs) / Math.max(1, s.endMs - s.startMs)) * 100}%` }} />
              ))}
            </span>
          </button>
        ))}
        {showNow ? (
          <span className={['nl-timeline-now', nowPct < 6 ? 'is-start' : '', nowPct > 94 ? 'is-end' : ''].filter(Boolean).join(' ')} style={{ left: `${nowPct}%` }} role="img" aria-label={formatClockString(clock, timeFormat)} />
        ) : null}
      </div>
      <div className="nl-timeline-axis" aria-hidden="true">
        {frame.ticks.map((h) => {
          const p = pct(instantAtClockMinutes(today, h * 60));
          return (
            <span key={h} className={[p <= 0 ? 'is-first' : '', p >= 100 ? 'is-last' : ''].filter(Boolean).join(' ') || undefined} style={{ left: `${p}%` }}>
              {formatHour(h, timeFormat)}
            </span>
          );
        })}
      </div>
      {shownTarget ? <TimelineHoverCard target={shownTarget} range={range} format={timeFormat} iconsDir={iconsDir} /> : null}
    </section>
  );
}
