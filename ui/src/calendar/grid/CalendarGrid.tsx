// The Day and Week time grid: hours down the side, one column per day, the
// plan under each day's sessions, hover cards and the short-session panel.
import { Fragment, useEffect, useMemo, useRef, useState } from 'react';
import { Float, visibleRect } from '../../kit/controls/Float';
import type { Rect } from '../../kit/controls/placeFloat';
import { formatDateLabel } from '../../kit/services/dateLabels';
import { formatClockRange, formatHour, type TimeFormat } from '../../kit/services/timeFormat';
import { minutesLabel, sessionHeadline, sessionLabel, sliceText, type CalendarSession } from '../../kit/timeline/noteSlices';
import type { NoteSpan } from '../../kit/timeline/noteSpans';
import { HoverFacts } from './HoverFacts';
import { projectById } from '../../kit/data/viewModels';
import type { SessionGroup } from '../../kit/timeline/geometry';
import { PlanLayer } from '../plan/PlanLayer';
import { PlanLaneHead } from '../plan/PlanLaneHead';
import type { PlanApi } from '../plan/planApi';
import { itemsOfDay } from '../plan/planRange';
import type { Cover } from '../plan/planCovers';
import { hintTop, layoutSessions, type Frame, type Positioned } from './gridLayout';
import { GroupBlock, SessionBlock, sessionTimeText } from './SessionBlocks';

export interface DayLane {
  kind: 'day';
  key: string;
  date: string;
  sessions: CalendarSession[];
}

export interface CalendarGridProps {
  lanes: DayLane[];
  loading?: boolean;
  window: Frame;
  date: string;
  today: string;
  open: (request: { kind: 'session'; value: CalendarSession }) => void;
  week: boolean;
  onDate: (date: string) => void;
  plan?: PlanApi;
  lens?: 'actual' | 'both';
  timeFormat: TimeFormat;
  /** The note spans of the shown period: a group's card lists the notes of its members. */
  spans?: readonly NoteSpan[];
}

const NO_SPANS: readonly NoteSpan[] = [];

const rectOf = (el: Element): Rect => {
  const r = visibleRect(el) ?? el.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
};

export function coversOf(lane: DayLane): Cover[] {
  return lane.sessions.map((s) => {
    const label = sessionLabel(s);
    return {
      startMs: s.startMs,
      endMs: s.endMs,
      projectId: s.projectId,
      label: label.text,
      noted: label.noted,
      notes: s.slices.filter((sl) => sl.span).map((sl) => ({ atMs: sl.startMs, text: sliceText(sl) })),
    };
  });
}

export function CalendarGrid({ lanes, loading = false, window: frame, date, today, open, week, onDate, plan, lens = 'both', timeFormat, spans = NO_SPANS }: CalendarGridProps) {
  const showPlan = !!plan && lens !== 'actual';
  const laid = useMemo(() => lanes.map((l) => ({ lane: l, blocks: layoutSessions(l.sessions, frame, l.date, week) })), [lanes, frame, week]);
  const byKey = useMemo(() => new Map(laid.flatMap((l) => l.blocks.map((b) => [b.key, b] as const))), [laid]);
  const [hover, setHover] = useState<{ key: string; anchor: Rect } | null>(null);
  const [group, setGroup] = useState<{ key: string; anchor: Rect; keyboard: boolean; el: HTMLElement } | null>(null);
  const hours = frame.endHour - frame.startHour;
  const first = formatHour(frame.startHour, timeFormat);
  const last = formatHour(frame.endHour, timeFormat);
  const taskTimes = useMemo(() => (plan?.blocks ?? []).filter((b) => b.task).map((b) => [Date.parse(b.startTime), Date.parse(b.endTime)] as const), [plan?.blocks]);
  const inTask = (b: Positioned) => {
    if (!showPlan || b.endMs <= b.startMs) return false;
    const overlap = taskTimes.reduce((sum, [a, z]) => sum + Math.max(0, Math.min(z, b.endMs) - Math.max(a, b.startMs)), 0);
    return overlap * 2 >= b.endMs - b.startMs;
  };
  const shownLanes = laid.length ? laid : [{ lane: { kind: 'day' as const, key: date, date, sessions: [] }, blocks: [] as Positioned[] }];
  const hovered = hover && !group ? byKey.get(hover.key) : undefined;
  const openGroup = group ? (byKey.get(group.key) as (SessionGroup & Positioned) | undefined) : undefined;
  // A group that is no longer drawn (new data, another day) takes its panel with it.
  useEffect(() => {
    if (group && !byKey.has(group.key)) setGroup(null);
  }, [group, byKey]);
  return (
    <div
      className={['cal-grid', week ? 'is-week' : 'is-day'].filter(Boolean).join(' ')}
      role="region"
      aria-busy={loading || undefined}
      aria-label={loading ? 'Loading your sessions' : `${week ? 'Week' : 'Day'} calendar, ${first} to ${last}`}
      style={{ ['--cal-lanes' as string]: Math.max(1, shownLanes.length), ['--cal-height' as string]: `${frame.height}px` }}
    >
      <div className="cal-grid-heads">
        <div className="cal-corner">
          Local
          <br />
          time
        </div>
        {!week && showPlan && plan ? (
          <PlanLaneHead date={date} today={today} frame={frame} plan={plan} tracked={shownLanes[0].lane.sessions.reduce((s, x) => s + x.duration, 0)} />
        ) : (
          shownLanes.map(({ lane }) => (
            <button key={lane.key} type="button" className={['cal-day-head', lane.date === today ? 'is-today' : ''].filter(Boolean).join(' ')} aria-label={`Show ${formatDateLabel(lane.date, 'en-GB', { day: 'numeric', month: 'short' })}`} onClick={() => onDate(lane.date)}>
              <span>{formatDateLabel(lane.date, 'en-GB', { weekday: 'short' })}</span>
              <strong>{Number(lane.date.slice(8))}</strong>
            </button>
          ))
        )}
      </div>
      <div className="cal-grid-body" style={{ height: frame.height }}>
        <div className="cal-axis" aria-hidden>
          {Array.from({ length: hours + 1 }, (_, i) => (
            <span key={i} style={{ top: (i / hours) * frame.height }}>
              {formatHour(frame.startHour + i, timeFormat)}
            </span>
          ))}
        </div>
        <div className="cal-lines" aria-hidden>
          {Array.from({ length: hours * 2 + 1 }, (_, i) => (
            <span key={i} className={i % 2 ? 'is-half' : undefined} style={{ top: (i / (hours * 2)) * frame.height }} />
          ))}
        </div>
        {shownLanes.map(({ lane, blocks }) => (
          <div key={lane.key} className="cal-lane" data-date={lane.date}>
            {showPlan && plan ? <PlanLayer date={lane.date} frame={frame} plan={plan} covers={coversOf(lane)} variant="overlay" /> : null}
            {!week && showPlan && plan && !loading && itemsOfDay(plan.blocks, lane.date).length === 0 ? <PlanHint blocks={blocks} height={frame.height} /> : null}
            {blocks.map((b) => (
              <Fragment key={b.key}>
                {b.kind === 'group' ? (
                  <GroupBlock
                    block={b}
                    week={week}
                    format={timeFormat}
                    inTask={inTask(b)}
                    expanded={group?.key === b.key}
                    onHover={(key, el) => setHover(key && el ? { key, anchor: rectOf(el) } : null)}
                    onOpen={(el) => {
                      setHover(null);
                      setGroup((g) => (g?.key === b.key ? null : { key: b.key, anchor: rectOf(el), keyboard: !el.matches(':hover'), el }));
                    }}
                  />
                ) : (
                  <SessionBlock
                    block={b}
                    week={week}
                    format={timeFormat}
                    inTask={inTask(b)}
                    onHover={(key, el) => setHover(key && el ? { key, anchor: rectOf(el) } : null)}
                    onOpen={() => b.kind === 'session' && open({ kind: 'session', value: b.record as CalendarSession })}
                  />
                )}
              </Fragment>
            ))}
          </div>
        ))}
      </div>
      {hovered && hover ? <HoverCard block={hovered} anchor={hover.anchor} format={timeFormat} spans={spans} /> : null}
      {openGroup && group ? (
        <GroupPanel
          key={group.key}
          group={openGroup}
          el={group.el}
          anchor={group.anchor}
          keyboard={group.keyboard}
          format={timeFormat}
          close={(back) => {
            setGroup(null);
            if (back) group.el.focus();
          }}
          open={(s) => {
            setGroup(null);
            open({ kind: 'session', value: s });
          }}
        />
      ) : null}
    </div>
  );
}

function HoverCard({ block, anchor, format, spans }: { block: Positioned; anchor: Rect; format: TimeFormat; spans: readonly NoteSpan[] }) {
  return (
    <Float open anchor={anchor} variant="card" sides={['right', 'left', 'bottom', 'top']} className="cal-facts">
      <HoverFacts item={block.kind === 'group' ? block : (block.record as CalendarSession)} format={format} spans={spans} />
    </Float>
  );
}

/** Follows the block's visible rectangle on scroll and resize; null once the block is gone or scrolled away. */
function useFollow(el: HTMLElement, first: Rect): Rect | null {
  const [anchor, setAnchor] = useState<Rect | null>(first);
  useEffect(() => {
    const follow = () => setAnchor(el.isConnected ? visibleRect(el) : null);
    window.addEventListener('scroll', follow, true);
    window.addEventListener('resize', follow);
    const ro = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(follow);
    ro?.observe(el);
    return () => {
      window.removeEventListener('scroll', follow, true);
      window.removeEventListener('resize', follow);
      ro?.disconnect();
    };
  }, [el]);
  return anchor;
}

function GroupPanel({ group, el, anchor: first, keyboard, format, close, open }: { group: SessionGroup; el: HTMLElement; anchor: Rect; keyboard: boolean; format: TimeFormat; close: (returnFocus: boolean) => void; open: (s: CalendarSession) => void }) {
  const panel = useRef<HTMLDivElement | null>(null);
  const closeRef = useRef(close);
  closeRef.current = close;
  const anchor = useFollow(el, first);
  useEffect(() => {
    if (!anchor) closeRef.current(false);
  }, [anchor]);
  useEffect(() => {
    if (keyboard) requestAnimationFrame(() => panel.current?.querySelector<HTMLButtonElement>('.cal-group-member')?.focus());
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      closeRef.current(true);
    };
    const onDown = (e: PointerEvent) => {
      const t = e.target as Element;
      if (!panel.current?.contains(t) && !el.contains(t)) closeRef.current(false);
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onDown, true);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onDown, true);
    };
  }, [keyboard, el]);
  if (!anchor) return null;
  const width = Math.min(420, Math.max(312, anchor.right - anchor.left));
  // Anchored to the block's top edge: it drops from there, or rises above it where the window ends.
  const edge = { ...anchor, bottom: anchor.top };
  return (
    <Float open anchor={edge} variant="panel" role="dialog" aria-label={`${group.count} short sessions`} sides={['bottom', 'top']} gap={0} floatRef={panel} className="cal-group-panel" style={{ width }}>
      <header>
        <strong>{group.count} short sessions</strong>
        <span>
          {formatClockRange(group.start, group.end, format)} · {minutesLabel(group.minutes)} tracked
        </span>
        <button type="button" onClick={() => close(true)}>
          Close
        </button>
      </header>
      {(group.members as CalendarSession[]).map((m) => (
        <button key={m.id} type="button" className="cal-group-member" onClick={() => open(m)}>
          <span className="nl-dot" style={{ background: projectById(m.projectId).color }} aria-hidden="true" />
          <span>{sessionHeadline(m)}</span>
          <small>{[sessionTimeText(m, format), projectById(m.projectId).name, m.appName && m.appName !== sessionHeadline(m) ? m.appName : ''].filter(Boolean).join(' · ')}</small>
          <span>{minutesLabel(m.duration)}</span>
        </button>
      ))}
    </Float>
  );
}

/** The empty plan's hint, in the first stretch of the day no session covers (none when there is none). */
function PlanHint({ blocks, height }: { blocks: readonly Positioned[]; height: number }) {
  const top = hintTop(blocks, height);
  return top === null ? null : (
    <p className="cal-plan-hint" style={{ top }}>
      Drag down on the day to plan a block
    </p>
  );
}
