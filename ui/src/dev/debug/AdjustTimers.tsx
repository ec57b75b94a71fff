// The overlay's timer adjustments: the daily goal and idle threshold through
// the tracking controller's setters, and manual productive, idle and break
// time kept by the debug controls, which the tracking controller adds to the
// totals it shows (never stored).
import { useState } from 'react';
import { useTimeTracking } from '../../tracker/trackingContext';
import { useDebugControls } from '../DebugProvider';
import { minutesSeconds } from './entryRows';
import { addManualMinutes, timerValue } from './manualTime';

const GOAL_MIN = 0;
const IDLE_MIN = 5;

function NumberField({ label, value, onChange, min, step }: { label: string; value: string; onChange: (v: string) => void; min?: number; step: number }) {
  return (
    <label>
      {label} <input type="number" min={min} step={step} value={value} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export function AdjustTimers() {
  const t = useTimeTracking();
  const debug = useDebugControls();
  const [goal, setGoal] = useState(() => String(t.dailyGoalHours));
  const [idle, setIdle] = useState(() => String(t.idleThresholdSeconds));
  const [added, setAdded] = useState({ productive: '0', idle: '0', break: '0' });
  const manual = debug.manualSeconds;
  const set = (key: keyof typeof added) => (v: string) => setAdded((a) => ({ ...a, [key]: v }));
  const goalValue = timerValue(goal, GOAL_MIN);
  const idleValue = timerValue(idle, IDLE_MIN);
  return (
    <div>
      <h4>Adjust timers</h4>
      <div className="dev-row">
        <NumberField label="Goal (h)" value={goal} onChange={setGoal} min={GOAL_MIN} step={0.5} />
        <button type="button" aria-label="Set goal" disabled={goalValue === null} onClick={() => goalValue !== null && t.setDailyGoalHours(goalValue)}>
          Set
        </button>
        <NumberField label="Idle (s)" value={idle} onChange={setIdle} min={IDLE_MIN} step={5} />
        <button type="button" aria-label="Set idle" disabled={idleValue === null} onClick={() => idleValue !== null && t.setIdleThreshold(idleValue)}>
          Set
        </button>
      </div>
      <p data-testid="timer-settings">
        Goal {t.dailyGoalHours}h · Idle {Math.round(t.idleThresholdSeconds)}s
      </p>
      <div className="dev-row">
        <NumberField label="+Prod (m)" value={added.productive} onChange={set('productive')} min={0} step={1} />
        <NumberField label="+Idle (m)" value={added.idle} onChange={set('idle')} min={0} step={1} />
        <NumberField label="+Break (m)" value={added.break} onChange={set('break')} min={0} step={1} />
        <button type="button" onClick={() => debug.setManualSeconds(addManualMinutes(manual, added))}>
          Add time
        </button>
        <button type="button" onClick={debug.resetManualSeconds}>
          Reset manual
        </button>
      </div>
      <p data-testid="manual-time">
        Manual: productive {minutesSeconds(manual.productive)} · idle {minutesSeconds(manual.idle)} · break {minutesSeconds(manual.break)}
      </p>
      <p data-testid="with-manual">
        With manual: productive {minutesSeconds(t.liveProductiveSeconds)} · idle {minutesSeconds(t.liveIdleSeconds)} · break {minutesSeconds(t.liveBreakSeconds)}
      </p>
    </div>
  );
}
