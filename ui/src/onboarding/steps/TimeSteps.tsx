// The "Your time" steps: the recap of today and the savings estimate.
import { useCallback, useEffect, useState } from 'react';
import { formatMoney, worthChips } from '../model/currency';
import { dailyGoalHours } from '../model/goals';
import { PRACTICE_SECONDS, SLIPPING } from '../model/journeyConstants';
import { practised } from '../model/moves';
import { RecapFrame } from '../recap/RecapFrame';
import { recapNote } from '../recap/recapDay';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import type { TimelineDay } from '../recap/timelineBridge';
import { useLessons } from './practiceContext';
import type { StepProps, StepRender } from './stepTypes';
import { cleanWorthText, worthOfText } from './worthInput';

type RecapState = { kind: 'loading' } | { kind: 'failed' } | { kind: 'shown'; day: TimelineDay };

function RecapBody({ answers, jump }: StepProps) {
  const { loadRecap } = useLessons();
  const [state, setState] = useState<RecapState>({ kind: 'loading' });
  const has = practised(answers);
  const load = useCallback(() => {
    setState({ kind: 'loading' });
    loadRecap()
      .then((day) => setState({ kind: 'shown', day }))
      .catch((err) => {
        console.error("[ONBOARDING] Couldn't read today's timeline:", err);
        setState({ kind: 'failed' });
      });
  }, [loadRecap]);
  useEffect(() => {
    if (has) load();
  }, [has, load]);
  if (!has)
    return (
      <>
        <p>Nothing recorded yet.</p>
        <p>This step shows your own time. It takes {PRACTICE_SECONDS} seconds: light the candle, then work somewhere else.</p>
        <button type="button" onClick={() => jump('timer')}>
          Do the {PRACTICE_SECONDS}-second practice
        </button>
      </>
    );
  if (state.kind === 'loading') return <p role="status">Reading today’s timeline…</p>;
  if (state.kind === 'failed')
    return (
      <>
        <p>Couldn’t read today’s timeline. Your time is still recorded.</p>
        <button type="button" onClick={load}>
          Try again
        </button>
      </>
    );
  return (
    <>
      <p className="onb-recap-note">{recapNote(state.day.records as SessionRecord[], answers.practiceSeconds)}</p>
      <RecapFrame day={state.day} />
    </>
  );
}

export function recapStep(props: StepProps): StepRender {
  return { body: <RecapBody {...props} /> };
}

const money = formatMoney;

function SavingsBody({ answers, update }: StepProps) {
  const chips = worthChips(answers.currency);
  // A worth that is none of the chips (the project's hourly rate, or one typed before) shows as Other.
  const [otherText, setOther] = useState<string | null>(null);
  const other = otherText ?? (chips.includes(answers.worth) ? null : String(answers.worth));
  const hoursWeek = Math.round(((answers.slipping * answers.days.length) / 60) * 10) / 10;
  const yearly = Math.round(hoursWeek * 52 * answers.worth);
  const fill = Math.min(1, answers.slipping / Math.max(60, dailyGoalHours(answers) * 60));
  return (
    <>
      <label className="onb-field onb-slip">
        <span className="onb-slip__head">
          Time that slips away each day <strong>{answers.slipping} min</strong>
        </span>
        <input type="range" min={SLIPPING.min} max={SLIPPING.max} step={SLIPPING.step} value={answers.slipping} onChange={(e) => update({ slipping: Number(e.target.value) })} />
      </label>
      <p id="onb-worth-label" className="onb-group-label">An hour of your time</p>
      <div role="group" aria-labelledby="onb-worth-label" className="onb-grid">
        {chips.map((c) => (
          <button
            key={c}
            type="button"
            className="onb-chip"
            aria-pressed={other === null && answers.worth === c}
            onClick={() => {
              setOther(null);
              update({ worth: c, worthSet: true });
            }}
          >
            {money(c, answers.currency)}
          </button>
        ))}
        <button type="button" className="onb-chip" aria-pressed={other !== null} onClick={() => setOther((o) => o ?? other ?? '')}>
          Other
        </button>
      </div>
      {other !== null && (
        <label className="onb-field">
          Your own hourly value
          <input
            inputMode="decimal"
            value={other}
            onChange={(e) => {
              const text = cleanWorthText(e.target.value);
              setOther(text);
              update({ worth: worthOfText(text), worthSet: true });
            }}
          />
        </label>
      )}
      <p>
        <strong>{hoursWeek}h</strong> a week you could win back
      </p>
      <p>
        <strong>{money(yearly, answers.currency)}</strong> a year, at {money(answers.worth, answers.currency, Number.isInteger(answers.worth) ? 0 : 2)} an hour
      </p>
      <div className="onb-bars" aria-hidden>
        {answers.days.map((d) => (
          <span key={d} className="onb-bars__day">
            <span className="onb-bars__label">{d.slice(0, 1).toUpperCase()}</span>
            <span className="onb-bars__slip" style={{ height: `${Math.round(fill * 100)}%` }} />
          </span>
        ))}
      </div>
      <p className="onb-card__note">The amber is the time that slips away. Your estimate, from your {answers.days.length}-day week, not a promise.</p>
    </>
  );
}

export function savingsStep(props: StepProps): StepRender {
  return {
    body: <SavingsBody {...props} />,
    footerNote: 'Vantory now opens when your computer starts. Turn it off any time in Settings → General → Launch on startup.',
  };
}
