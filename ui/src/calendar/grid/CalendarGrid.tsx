// The Day and Week time grid: hours down the side, one column per day, the
// plan under each day's sessions, hover cards and the short-session panel.
import { Fragment, useEffect, useMemo, useRef, useState } from 'react';
import { Float, visibleRect } from '../../controls/Float';
import type { Rect } from '../../controls/placeFloat';
import { formatDateLabel } from '../../services/dateLabels';
import { formatHour, type TimeFormat } from '../../services/timeFormat';
import { minutesLabel, sessionHeadline, type CalendarSession } from '../../timeline/noteSlices';
import { projectById } from '../../data/viewModels';
import type { SessionGroup } from '../../timeline/geometry';
import { PlanLayer } from '../plan/PlanLayer';
import { PlanLaneHead } from '../plan/PlanLaneHead';
import type { PlanApi } from '../plan/planApi';
import { itemsOfDay } from '../plan/planRange';
import type { Cover } from '../plan/planCovers';
import { layoutSessions, type Frame, type Positioned } from './gridLayout';
import { GroupBlock, SessionBlock, sessionTimeText, SplitBar } from './SessionBlocks';
import { sessionLabel } from '../../timeline/noteSlices';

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
}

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
      notes: s.slices.filter((sl) => sl.span).map((sl) => ({ atMs: sl.startMs, text: String(sl.span?.note.text ?? '') })),
    };
  });
}

export function CalendarGrid({ lanes, loading = false, window: frame, date, today, open, week, onDate, plan, lens = 'both', timeFormat }: CalendarGridProps) {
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
            {!week && showPlan && plan && !loading && itemsOfDay(plan.blocks, lane.date).length === 0 ? <p className="cal-plan-hint">Drag down on the day to plan a block</p> : null}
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
      {hovered && hover ? <HoverCard block={hovered} anchor={hover.anchor} format={timeFormat} /> : null}
      {openGroup && group ? <GroupPanel group={openGroup} anchor={group.anchor} keyboard={group.keyboard} format={timeFormat} close={(back) => { setGroup(null); if (back) group.el.focus(); }} open={(s) => { setGroup(null); open({ kind: 'session', value: s }); }} /> : null}
    </div>
  );
}

function HoverCard({ block, anchor, format }: { block: Positioned; anchor: Rect; format: TimeFormat }) {
  const members = (block.kind === 'group' ? block.members : [block.record]) as CalendarSession[];
  const s = members[0];
  const split = members.reduce((a, m) => ({ active: a.active + m.active, idle: a.idle + m.idle, break: a.break + m.break }), { active: 0, idle: 0, break: 0 });
  const minutes = members.reduce((sum, m) => sum + m.duration, 0);
  const title = block.kind === 'group' ? `${block.count} short sessions` : sessionLabel(s).noted ? sessionLabel(s).text : 'No note yet';
  const projects = [...new Set(members.map((m) => m.projectId))].map((id) => projectById(id));
  return (
    <Float open anchor={anchor} variant="card" sides={['right', 'left', 'bottom', 'top']} className="cal-facts">
      <div className="cal-facts-projects">
        {projects.slice(0, 3).map((p) => (
          <span key={p.id}>
            <span className="nl-dot" style={{ background: p.color }} /> {p.name}
          </span>
        ))}
        {projects.length > 3 ? <span>+{projects.length - 3}</span> : null}
      </div>
      <strong>{title}</strong>
      {block.kind === 'session' && s.appName ? <span>{s.appName}</span> : null}
      <span>
        {block.kind === 'group' ? `${block.start}–${block.end}` : sessionTimeText(s, format)} · {minutesLabel(minutes)}
        {members.length > 1 ? ` in ${members.length} sessions` : ''}
      </span>
      <SplitBar split={split} />
      <small>{block.kind === 'group' ? 'Click to see each session' : 'Click for the session’s details'}</small>
    </Float>
  );
}

function GroupPanel({ group, anchor, keyboard, format, close, open }: { group: SessionGroup; anchor: Rect; keyboard: boolean; format: TimeFormat; close: (returnFocus: boolean) => void; open: (s: CalendarSession) => void }) {
  const panel = useRef<HTMLDivElement | null>(null);
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    if (keyboard) requestAnimationFrame(() => panel.current?.querySelector<HTMLButtonElement>('.cal-group-member')?.focus());
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      closeRef.current(true);
    };
    const onDown = (e: PointerEvent) => {
      const t = e.target as Element;
      if (!panel.current?.contains(t) && !t.closest?.('.cal-group')) closeRef.current(false);
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onDown, true);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onDown, true);
    };
  }, [keyboard]);
  const width = Math.min(420, Math.max(312, anchor.right - anchor.left));
  return (
    <Float open anchor={anchor} variant="panel" role="dialog" aria-label={`${group.count} short sessions`} sides={['bottom', 'top']} gap={0} floatRef={panel} className="cal-group-panel" style={{ width }}>
      <header>
        <strong>{group.count} short sessions</strong>
        <span>
          {group.start}–{group.end} · {Math.round(group.minutes)}m tracked
        </span>
        <button type="button" onClick={() => close(true)}>
          Close
        </button>
      </header>
      {(group.members as CalendarSession[]).map((m) => (
        <button key={m.id} type="button" className="cal-group-member" onClick={() => open(m)}>
          <span className="nl-dot" style={{ background: projectById(m.projectId).color }} />
          <span>{sessionHeadline(m)}</span>
          <small>{[sessionTimeText(m, format), projectById(m.projectId).name, m.appName && m.appName !== sessionHeadline(m) ? m.appName : ''].filter(Boolean).join(' · ')}</small>
          <span>{minutesLabel(m.duration)}</span>
        </button>
      ))}
    </Float>
  );
}
