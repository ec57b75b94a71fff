// "Your plan": a design preview with sample tasks. It reads and writes nothing.
import { useState } from 'react';
import { Icon } from '../kit/components/icons';
import { Tooltip } from '../kit/controls/Tooltip';
import { formatMinutesShort } from '../kit/data/ranges';
import { formatDateLabel } from '../kit/services/dateLabels';
import { useSampleDataNotice } from '../kit/nav/sampleData';

const SAMPLE = [
  { title: 'Shape the launch checklist', project: 'Launch', colour: 0, planned: 90, actual: 117 },
  { title: 'Review the onboarding copy', project: 'Website', colour: 1, planned: 60, actual: 78 },
  { title: 'Plan next week', project: 'Studio', colour: 2, planned: 90, actual: 90 },
];

export function PlanPreviewPanel({ date, today, close }: { date: string; today: string; close: () => void }) {
  const [ticked, setTicked] = useState([true, false, false]);
  // The frame's footer says the page shows sample data while the preview is open.
  useSampleDataNotice(true);
  const planned = SAMPLE.reduce((s, t) => s + t.planned, 0);
  const actual = SAMPLE.reduce((s, t) => s + t.actual, 0);
  const done = ticked.filter(Boolean).length;
  return (
    <aside className="cal-plan-preview is-sample" aria-label="Today plan" data-sample="true">
      <header>
        <span>YOUR PLAN</span>
        <Tooltip label="A design preview with sample tasks. Plans arrive with V3.8.">
          <span className="cal-chip">
            Preview
          </span>
        </Tooltip>
        <button type="button" aria-label="Hide Today plan" onClick={close}>
          <Icon name="x" size={14} strokeWidth={2} />
        </button>
      </header>
      <h2>{date === today ? 'A little direction.' : formatDateLabel(date, 'en-GB', { day: 'numeric', month: 'short' })}</h2>
      {date === today ? (
        <>
          <p>Three things to move forward. Your time finds its way here.</p>
          <p>
            {done} of 3 complete · {formatMinutesShort(planned)} planned
          </p>
          <progress max={3} value={done} />
          <ul className="cal-plan-sample-list" aria-label="Sample tasks">
            {SAMPLE.map((t, i) => (
              <li key={t.title} data-colour={t.colour}>
                <label>
                  <input type="checkbox" checked={ticked[i]} onChange={() => setTicked((old) => old.map((v, j) => (j === i ? !v : v)))} /> {t.title}
                </label>
                <small>
                  {t.project} · {formatMinutesShort(t.planned)} planned · {formatMinutesShort(t.actual)} actual
                </small>
              </li>
            ))}
          </ul>
          <p>
            These tasks, so far: {formatMinutesShort(actual)} of {formatMinutesShort(planned)} planned
          </p>
          <p>{formatMinutesShort(actual - planned)} beyond the estimate. The plan adapts to your day.</p>
          <small>Planning concept · sample tasks</small>
          <small>Tracking works with or without a plan.</small>
        </>
      ) : (
        <>
          <p>No sample plan for this day.</p>
          <p>Switch to Today to explore a plan alongside tracked time.</p>
        </>
      )}
    </aside>
  );
}
