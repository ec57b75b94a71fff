// The Day view's head over the plan: what is planned and tracked, and "Add a block".
import { useRef, useState } from 'react';
import { ListTodo } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { visibleRect } from '../../kit/controls/Float';
import { Tooltip } from '../../kit/controls/Tooltip';
import { formatMinutesShort } from '../../kit/data/ranges';
import { clockMinutesOfDay } from '../../kit/services/clockMinutes';
import type { Frame } from '../grid/gridLayout';
import type { PlanApi } from './planApi';
import { itemsOfDay, plannedMinutesOfDay, quickAddSlot, rangeOf, timeTextAt } from './planRange';
import { errorMessage } from '../../kit/services/errorMessage';

export interface PlanLaneHeadProps {
  date: string;
  today: string;
  frame: Frame;
  plan: PlanApi;
  tracked?: number;
}

export function PlanLaneHead({ date, today, frame, plan, tracked }: PlanLaneHeadProps) {
  const [adding, setAdding] = useState(false);
  const head = useRef<HTMLDivElement>(null);
  const planned = plannedMinutesOfDay(plan.blocks, date);
  const parts = [planned > 0 ? `${formatMinutesShort(planned)} planned` : 'Drag to plan'];
  if (tracked && tracked > 0) parts.push(`${formatMinutesShort(tracked)} tracked`);
  const add = async () => {
    setAdding(true);
    try {
      const ranges = itemsOfDay(plan.blocks, date).map((b) => rangeOf(b, date));
      const slot = quickAddSlot(ranges, { start: frame.startHour * 60, end: frame.endHour * 60 }, date === today ? clockMinutesOfDay(Date.now(), date) : null);
      const id = await plan.createAt(date, timeTextAt(date, slot.startMinute), timeTextAt(date, slot.endMinute));
      await plan.refresh();
      const r = head.current ? (visibleRect(head.current) ?? head.current.getBoundingClientRect()) : null;
      if (r) plan.setEditor({ blockId: id, anchor: { left: r.left, top: r.top, right: r.right, bottom: r.bottom }, focusTitle: true, date });
    } catch (err) {
      plan.say(`The task could not be saved: ${errorMessage(err)}`);
    } finally {
      setAdding(false);
    }
  };
  return (
    <div className="plan-lane-head" ref={head}>
      <ListTodo size={16} aria-hidden />
      <div>
        <strong>{tracked === undefined ? 'Plan' : 'Your day'}</strong>
        <small>{parts.join(' · ')}</small>
      </div>
      <Tooltip label="Add a block">
        <button type="button" aria-label="Add a block" disabled={adding} onClick={() => void add()}>
          <Icon name="plus" size={16} strokeWidth={2} />
        </button>
      </Tooltip>
    </div>
  );
}
