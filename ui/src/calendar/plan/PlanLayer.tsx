// The plan under the sessions of one day column: press and drag down to
// create, drag an item's body or edges to move or resize it, drop a task from
// the board onto it. Every change snaps to 15 minutes and is fitted so that no
// two items overlap.
import { useEffect, useMemo, useRef, useState, type DragEvent, type PointerEvent } from 'react';
import { assignLanes } from '../../kit/timeline/geometry';
import { formatMinutesRange } from '../../kit/services/timeFormat';
import { visibleRect } from '../../kit/controls/Float';
import { minGapMs, placeSpan, pxPerMinute, type Frame } from '../grid/gridLayout';
import type { PlanItem } from '../calendarModel';
import type { PlanApi } from './planApi';
import { PlanBlockCard } from './PlanBlockCard';
import { DRAG_THRESHOLD_PX, dragRange, drawRange, fitPlanRange, itemsOfDay, nearest, rangeOf, timeTextAt, type FitKind, type Range } from './planRange';
import { coverFacts, type Cover } from './planCovers';
import { errorMessage } from '../../kit/services/errorMessage';

export const TASK_DRAG_TYPE = 'application/x-vantory-task';

type Drag =
  | { kind: 'create'; pointerId: number; fromY: number; toY: number }
  | { kind: Exclude<FitKind, 'create'>; pointerId: number; fromX: number; fromY: number; blockId: string; origin: Range; range: Range; moved: boolean; locked: boolean };

interface Pending {
  range: Range;
  startTime: string;
  endTime: string;
}

export interface PlanLayerProps {
  date: string;
  frame: Frame;
  plan: PlanApi;
  covers: readonly Cover[];
  variant?: 'overlay';
}

export function PlanLayer({ date, frame, plan, covers }: PlanLayerProps) {
  const layer = useRef<HTMLDivElement>(null);
  const [drag, setDragState] = useState<Drag | null>(null);
  // The handlers read the drag from here, not from the last render: on a busy machine the moves
  // and the release can all arrive before the page draws again.
  const dragNow = useRef<Drag | null>(null);
  const setDrag = (next: Drag | null) => {
    dragNow.current = next;
    setDragState(next);
  };
  const [pending, setPending] = useState<Map<string, Pending>>(new Map());
  const [saving, setSaving] = useState<Range | null>(null);
  const ppm = pxPerMinute(frame);
  const bounds = useMemo(() => ({ start: frame.startHour * 60, end: frame.endHour * 60 }), [frame.startHour, frame.endHour]);
  const items = useMemo(() => itemsOfDay(plan.blocks, date), [plan.blocks, date]);
  const laid = useMemo(() => {
    const withMs = items.map((item) => ({ item, startMs: Date.parse(item.startTime), endMs: Date.parse(item.endTime) }));
    return assignLanes(withMs, { minDurationMs: minGapMs(frame) }).map((x) => ({ ...x, range: rangeOf(x.item, date), ...placeSpan(x.startMs, x.endMs, frame, date) }));
  }, [items, frame, date]);

  // A pending move ends when the reloaded item carries its times, or the item is gone.
  useEffect(() => {
    setPending((old) => {
      if (old.size === 0) return old;
      const next = new Map(old);
      for (const [id, p] of old) {
        const item = plan.blocks.find((b) => b.id === id);
        if (!item || (Date.parse(item.startTime) === Date.parse(p.startTime) && Date.parse(item.endTime) === Date.parse(p.endTime))) next.delete(id);
      }
      return next.size === old.size ? old : next;
    });
  }, [plan.blocks]);

  const minuteAt = (clientY: number) => {
    const top = layer.current?.getBoundingClientRect().top ?? 0;
    return bounds.start + (clientY - top) / ppm;
  };
  const rangeBox = (r: Range) => {
    const clamp = (m: number) => Math.min(frame.span, Math.max(0, m - bounds.start));
    const top = clamp(r.startMinute) * ppm;
    return { top, height: Math.max(28, clamp(r.endMinute) * ppm - top - 4) };
  };
  const othersOf = (id: string | null) => laid.filter((x) => x.item.id !== id).map((x) => pending.get(x.item.id)?.range ?? x.range);

  const onPointerDown = (e: PointerEvent<HTMLDivElement>) => {
    if (e.button !== 0 || dragNow.current || saving) return;
    const card = (e.target as Element).closest<HTMLElement>('[data-plan-id]');
    if ((e.target as Element).closest('input, button, [data-no-drag]')) return;
    layer.current?.setPointerCapture?.(e.pointerId);
    e.preventDefault();
    if (!card) {
      setDrag({ kind: 'create', pointerId: e.pointerId, fromY: e.clientY, toY: e.clientY });
      return;
    }
    const entry = laid.find((x) => x.item.id === card.dataset.planId);
    if (!entry) return;
    const locked = entry.item.source === 'calendar';
    const handle = (e.target as Element).closest<HTMLElement>('[data-handle]')?.dataset.handle;
    const kind = locked ? 'move' : handle === 'start' ? 'resize-start' : handle === 'end' ? 'resize-end' : 'move';
    const origin = pending.get(entry.item.id)?.range ?? entry.range;
    setDrag({ kind, pointerId: e.pointerId, fromX: e.clientX, fromY: e.clientY, blockId: entry.item.id, origin, range: origin, moved: false, locked });
  };

  // The drag with the pointer at (clientX, clientY).
  const follow = (drag: Drag, clientX: number, clientY: number): Drag => {
    if (drag.kind === 'create') return drag.toY === clientY ? drag : { ...drag, toY: clientY };
    // Moved once the pointer went the threshold from the press in any direction: a drag sideways
    // (onto another day of the week) is a drag, not a click, and ends where its height puts it.
    const moved = drag.moved || Math.hypot(clientX - drag.fromX, clientY - drag.fromY) >= DRAG_THRESHOLD_PX;
    if (!moved || drag.locked) return moved === drag.moved ? drag : { ...drag, moved };
    const candidate = fitPlanRange(drag.kind, dragRange(drag.kind, drag.origin, (clientY - drag.fromY) / ppm, bounds), othersOf(drag.blockId));
    return { ...drag, moved, range: candidate ?? drag.range };
  };

  const onPointerMove = (e: PointerEvent<HTMLDivElement>) => {
    const drag = dragNow.current;
    if (!drag || e.pointerId !== drag.pointerId) return;
    const next = follow(drag, e.clientX, e.clientY);
    if (next !== drag) setDrag(next);
  };

  const openEditor = (blockId: string, focusTitle: boolean, fallback?: Element | null) => {
    const el = layer.current?.querySelector(`[data-plan-id="${CSS.escape(blockId)}"]`) ?? fallback ?? null;
    const anchor = el ? (visibleRect(el) ?? el.getBoundingClientRect()) : null;
    if (anchor) plan.setEditor({ blockId, anchor: { left: anchor.left, top: anchor.top, right: anchor.right, bottom: anchor.bottom }, focusTitle, date });
  };

  const create = async (range: Range) => {
    const fitted = fitPlanRange('create', range, othersOf(null));
    if (!fitted) {
      plan.say('That time is already planned');
      return;
    }
    setSaving(fitted);
    try {
      const id = await plan.createAt(date, timeTextAt(date, fitted.startMinute), timeTextAt(date, fitted.endMinute));
      await plan.refresh();
      openEditor(id, true, layer.current?.querySelector('.plan-provisional'));
    } catch (err) {
      plan.say(`The task could not be saved: ${errorMessage(err)}`);
    } finally {
      setSaving(null);
    }
  };

  const commitMove = async (item: PlanItem, range: Range) => {
    const startTime = timeTextAt(date, range.startMinute);
    const endTime = timeTextAt(date, range.endMinute);
    if (Date.parse(startTime) === Date.parse(item.startTime) && Date.parse(endTime) === Date.parse(item.endTime)) return;
    setPending((old) => new Map(old).set(item.id, { range, startTime, endTime }));
    try {
      await plan.moveTo(item, startTime, endTime);
      await plan.refresh();
    } catch (err) {
      setPending((old) => {
        const next = new Map(old);
        next.delete(item.id);
        return next;
      });
      plan.say(`The block could not be moved: ${errorMessage(err)}`);
    }
  };

  const onPointerUp = (e: PointerEvent<HTMLDivElement>) => {
    const held = dragNow.current;
    if (!held || e.pointerId !== held.pointerId) return;
    // The drop lands where the pointer is let go, whether or not a move there came first (an
    // engine may hand the release over before the last moves).
    const drag = follow(held, e.clientX, e.clientY);
    setDrag(null);
    if (drag.kind === 'create') {
      const click = Math.abs(drag.toY - drag.fromY) < DRAG_THRESHOLD_PX;
      void create(drawRange(minuteAt(drag.fromY), minuteAt(drag.toY), click, bounds));
      return;
    }
    const entry = laid.find((x) => x.item.id === drag.blockId);
    if (!entry) return;
    if (!drag.moved) openEditor(entry.item.id, false);
    else if (entry.item.task && !drag.locked) void commitMove(entry.item, drag.range);
  };

  const onDragOver = (e: DragEvent<HTMLDivElement>) => {
    if (!e.dataTransfer.types.includes(TASK_DRAG_TYPE)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
  };
  const onDrop = async (e: DragEvent<HTMLDivElement>) => {
    if (!e.dataTransfer.types.includes(TASK_DRAG_TYPE)) return;
    e.preventDefault();
    const id = e.dataTransfer.getData(TASK_DRAG_TYPE);
    const start = nearest(minuteAt(e.clientY));
    const fitted = fitPlanRange('create', { startMinute: start, endMinute: start + 60 }, othersOf(id));
    if (!fitted) {
      plan.say('That time is already planned');
      return;
    }
    try {
      await plan.dropTask(id, date, timeTextAt(date, fitted.startMinute), timeTextAt(date, fitted.endMinute));
      await plan.refresh();
    } catch (err) {
      plan.say(`The task could not be planned: ${errorMessage(err)}`);
    }
  };

  const provisional =
    saving ?? (drag?.kind === 'create' && Math.abs(drag.toY - drag.fromY) >= DRAG_THRESHOLD_PX ? drawRange(minuteAt(drag.fromY), minuteAt(drag.toY), false, bounds) : null);
  const now = Date.now();
  return (
    <div
      ref={layer}
      className="plan-layer"
      data-date={date}
      data-frame-start={bounds.start}
      data-px-per-minute={ppm}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={() => setDrag(null)}
      onDragOver={onDragOver}
      onDrop={(e) => void onDrop(e)}
    >
      {laid.map((x) => {
        const live = drag && drag.kind !== 'create' && drag.blockId === x.item.id && drag.moved ? drag.range : null;
        const range = live ?? pending.get(x.item.id)?.range ?? x.range;
        const box = live || pending.has(x.item.id) ? rangeBox(range) : { top: x.top, height: x.height };
        return (
          <PlanBlockCard
            key={x.item.id}
            item={x.item}
            date={date}
            range={range}
            box={box}
            lane={x.lane}
            lanes={x.lanes}
            plan={plan}
            facts={coverFacts(x.item, covers, now)}
            active={!!live || plan.editor?.blockId === x.item.id}
            onOpen={() => openEditor(x.item.id, false)}
          />
        );
      })}
      {provisional ? (
        <div className="plan-provisional" style={rangeBox(provisional)} aria-hidden>
          <strong>New block</strong>
          <span>{timeTextLabel(provisional, plan)}</span>
        </div>
      ) : null}
    </div>
  );
}

const timeTextLabel = (r: Range, plan: PlanApi) => formatMinutesRange(r.startMinute, r.endMinute, plan.timeFormat);
