// Starting and stopping the journey's practice from a lesson, with the
// take-over offer when another session is running.
import { useState } from 'react';
import { TRACKING_PANEL_ATTR } from '../model/enterRule';
import { userMessage } from '../journey/journeyErrors';
import type { PracticeIntent } from '../journey/practiceSession';
import { useLessons, usePracticeView } from '../steps/practiceContext';

export const PRACTICE_FAILED = {
  start: 'Couldn’t start the practice. Please try again.',
  stop: 'Couldn’t stop the practice. Please try again.',
  project: 'Couldn’t change the project. Please try again.',
} as const;

/** Runs one practice operation: the answers follow it, a failure becomes a note. */
export function usePracticeOp(onNote: (note: string | null) => void) {
  const { practice, afterPractice } = useLessons();
  return (op: () => Promise<void>, failure: string, then?: () => void) => {
    onNote(null);
    op()
      .then(() => {
        afterPractice();
        if (practice.view().running) then?.();
      })
      .catch((err) => onNote(userMessage(err, failure)));
  };
}

/** "Another session is running." with the take-over button. */
export function TakeOver({ intent, onNote, onLit }: { intent: PracticeIntent; onNote: (n: string | null) => void; onLit?: () => void }) {
  const { practice } = useLessons();
  const view = usePracticeView();
  const run = usePracticeOp(onNote);
  return (
    <div className="onb-takeover">
      <p>Another session is running.</p>
      <p>The practice starts its own. Your session is saved when it stops.</p>
      <button type="button" disabled={view.busy} onClick={() => run(() => practice.takeOver(intent), PRACTICE_FAILED.start, onLit)}>
        Stop it and start the practice
      </button>
    </div>
  );
}

interface PracticeControlsProps {
  intent: PracticeIntent;
  label: string;
  onLit?: () => void;
}

/** A start button for the practice (or the take-over offer). */
export function PracticeControls({ intent, label, onLit }: PracticeControlsProps) {
  const { practice } = useLessons();
  const view = usePracticeView();
  const [note, setNote] = useState<string | null>(null);
  const run = usePracticeOp(setNote);
  return (
    <div className="onb-practice" {...{ [TRACKING_PANEL_ATTR]: '' }}>
      {view.external ? (
        <TakeOver intent={intent} onNote={setNote} onLit={onLit} />
      ) : view.running ? null : (
        <button type="button" className="onb-candle" disabled={view.busy} onClick={() => run(() => practice.start(intent), PRACTICE_FAILED.start, onLit)}>
          {label}
        </button>
      )}
      {note && <p role="status">{note}</p>}
    </div>
  );
}
