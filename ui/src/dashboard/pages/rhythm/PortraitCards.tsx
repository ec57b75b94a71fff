// The portrait's first row: the profile card with the pattern name, and the
// card that says what opens next.
import { reformatTimesInText, type TimeFormat } from '../../../kit/services/timeFormat';
import { MethodNote } from '../shared/MethodNote';
import { PATTERN_DAYS, TRACKED_DAY_MINUTES, WINDOW_DAYS } from './rhythmDay';
import type { RhythmFacts } from './rhythmFacts';
import type { PatternChoice } from './rhythmPatterns';
import { NAME_DAY } from './rhythmWindow';
import { count } from './rhythmTexts';
import { nextUnlock, remainingText, type UnlockRow } from './unlockSchedule';

const N = WINDOW_DAYS;

export function ProfileCard({ facts, persona, open, trackedAll, format }: { facts: RhythmFacts; persona: PatternChoice; open: boolean; trackedAll: number; format: TimeFormat }) {
  const { main, also, enoughDays } = persona;
  const ruled = enoughDays && !!main.rule;
  return (
    <section className="nl-card nl-rhythm-profile">
      <p className="nl-eyebrow">Your rhythm</p>
      {open ? (
        <>
          <h2>{enoughDays ? main.name : 'Not enough recent days'}</h2>
          <p className="nl-rhythm-signature">{enoughDays ? main.signature : 'Too few recent days to name a pattern.'}</p>
          <p>{enoughDays ? reformatTimesInText(main.evidence, format) : `A name needs at least ${PATTERN_DAYS} tracked days in the last ${N}. Track a few more and it comes back.`}</p>
          <ul className="nl-chips" aria-label={`Measured over the last ${N} days`}>
            <li className="nl-chip">
              {facts.days.length} of {facts.window.days.length} days tracked
            </li>
            {also.map((a) => (
              <li key={a.id} className="nl-chip">
                Also {a.name}
              </li>
            ))}
          </ul>
        </>
      ) : (
        <>
          <h2>Your rhythm is taking shape</h2>
          <p className="nl-rhythm-signature" />
          <p>Your name appears on tracked day {NAME_DAY}. Until then nothing is named, and each tracked day opens something new below.</p>
          <ul className="nl-chips">
            <li className="nl-chip is-quiet">
              {Math.min(trackedAll, NAME_DAY)} of {NAME_DAY} tracked days
            </li>
          </ul>
        </>
      )}
      <p className="nl-caption">
        A name for a pattern we measured, not a personality test.
        {open ? (
          <MethodNote title={ruled ? `Why "${main.name}"` : 'How a name is chosen'} label={enoughDays ? 'Why this name' : 'How a name is chosen'} align="start">
            {ruled ? <p>{reformatTimesInText(main.rule ?? '', format)}</p> : null}
            <p>
              Twelve patterns, each with a published rule. A name appears from your 7th tracked day, when a rule holds over at least {PATTERN_DAYS} tracked days in the last {N}. The one it clears
              most widely shows; up to two more that also hold are listed. No name rewards long days, idle time or weekend work.
            </p>
          </MethodNote>
        ) : null}
      </p>
    </section>
  );
}

export function NextUnlockCard({ schedule, trackedAll }: { schedule: readonly UnlockRow[]; trackedAll: number }) {
  const next = nextUnlock(schedule);
  return (
    <section className="nl-card nl-rhythm-next">
      <p className="nl-eyebrow">Next unlock</p>
      {next ? (
        <>
          <h2>{next.title}</h2>
          <p>
            Day {next.day} · {remainingText(next.remaining)}
          </p>
          <div className="nl-bar" role="progressbar" aria-label={`Tracked days toward ${next.title.toLowerCase()}`} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(next.progress * 100)}>
            <span style={{ width: `${next.progress * 100}%` }} />
          </div>
          <p className="nl-caption">
            {count(trackedAll, 'tracked day')} so far. A day counts once it holds {TRACKED_DAY_MINUTES} active minutes.
          </p>
        </>
      ) : (
        <>
          <h2>Everything is open</h2>
          <p>Every card keeps measuring your last {N} days, so the numbers move with you.</p>
        </>
      )}
    </section>
  );
}
