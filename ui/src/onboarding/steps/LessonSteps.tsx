// The "Learn" steps: lighting the candle, being followed, the widget and the
// shortcut. Each lesson drives the journey's practice session.
import { useEffect, useRef, useState } from 'react';
import { LIGHTING_ADVANCE_MS, PRACTICE_SECONDS } from '../model/journeyConstants';
import { TRACKING_PANEL_ATTR } from '../model/enterRule';
import { userMessage } from '../journey/journeyErrors';
import { parseShortcut, shortcutMatches, type ParsedShortcut } from './shortcutLabel';
import { useLessons, usePracticeView } from './practiceContext';
import type { StepProps, StepRender } from './stepTypes';

const prefersReducedMotion = () => typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;

interface PracticeControlsProps {
  projectId: string | null;
  fallback: string;
  /** Called once the practice this control started is running. */
  onLit?: () => void;
}

function PracticeControls({ projectId, fallback, onLit }: PracticeControlsProps) {
  const { practice, afterPractice } = useLessons();
  const view = usePracticeView();
  const [note, setNote] = useState<string | null>(null);
  const run = (op: () => Promise<void>, failure: string, then?: () => void) => () => {
    setNote(null);
    op()
      .then(() => {
        afterPractice();
        if (practice.view().running) then?.();
      })
      .catch((err) => setNote(userMessage(err, failure)));
  };
  return (
    <div className="onb-practice" {...{ [TRACKING_PANEL_ATTR]: '' }}>
      {view.external ? (
        <>
          <p>Another session is running.</p>
          <p>The practice starts its own. Your session is saved when it stops.</p>
          <button type="button" disabled={view.busy} onClick={run(() => practice.takeOver({ projectId }), 'Couldn’t start the practice. Please try again.', onLit)}>
            Stop it and start the practice
          </button>
        </>
      ) : view.running ? (
        <button type="button" className="onb-candle onb-candle--lit" aria-label="Stop the practice" disabled={view.busy} onClick={run(() => practice.stop(), 'Couldn’t stop the practice. Please try again.')}>
          {view.seconds}s
        </button>
      ) : (
        <button type="button" className="onb-candle" aria-label="Light the candle" disabled={view.busy} onClick={run(() => practice.start({ projectId }), 'Couldn’t start the practice. Please try again.', onLit)}>
          {fallback}
        </button>
      )}
      {note && <p role="status">{note}</p>}
    </div>
  );
}

/** The timer lesson: once the candle is lit the journey moves on by itself. */
function TimerStage({ projectId, next }: { projectId: string | null; next: () => void }) {
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const lit = () => {
    if (timer.current) return;
    timer.current = setTimeout(next, prefersReducedMotion() ? LIGHTING_ADVANCE_MS.reduced : LIGHTING_ADVANCE_MS.full);
  };
  return <PracticeControls projectId={projectId} fallback="Light" onLit={lit} />;
}

export function timerStep({ answers, next }: StepProps): StepRender {
  return {
    body: <p>Click the candle to light it.</p>,
    stage: <TimerStage projectId={answers.projectId} next={next} />,
  };
}

function FollowBody({ answers }: { answers: StepProps['answers'] }) {
  const view = usePracticeView();
  return view.running ? (
    <>
      <p>Your candle is running.</p>
      <p>Go work anywhere for {PRACTICE_SECONDS} seconds. I&apos;ll follow you.</p>
    </>
  ) : (
    <>
      <p>Light the candle first.</p>
      <p>There&apos;s nothing to follow until your time is running.</p>
      <PracticeControls projectId={answers.projectId} fallback="Start the practice" />
    </>
  );
}

export function switchStep({ answers }: StepProps): StepRender {
  return { body: <FollowBody answers={answers} /> };
}

export function widgetStep({ answers }: StepProps): StepRender {
  return {
    body: <p>Hover your widget. It stays above every app.</p>,
    stage: <PracticeControls projectId={answers.projectId} fallback="Start" />,
  };
}

function ShortcutBody({ answers, update, checkpoint }: StepProps) {
  const { shortcutLabel, shortcutEnabled } = useLessons();
  const [shortcut] = useState<ParsedShortcut>(() => parseShortcut(shortcutLabel, navigator.platform.startsWith('Mac') ? 'macos' : 'other'));
  const [held, setHeld] = useState<Set<string>>(new Set());
  const done = answers.lesson.shortcutDone;
  useEffect(() => {
    const down = (e: KeyboardEvent) => {
      setHeld(new Set([e.ctrlKey && 'ctrl', e.altKey && 'alt', e.shiftKey && 'shift', e.metaKey && 'meta'].filter(Boolean) as string[]));
      if (!shortcutMatches(shortcut, e)) return;
      e.preventDefault();
      e.stopPropagation();
      if (!done) {
        update((a) => ({ ...a, lesson: { ...a.lesson, shortcutDone: true } }));
        checkpoint();
      }
    };
    const release = () => setHeld(new Set());
    window.addEventListener('keydown', down, true);
    window.addEventListener('keyup', release, true);
    window.addEventListener('blur', release);
    return () => {
      window.removeEventListener('keydown', down, true);
      window.removeEventListener('keyup', release, true);
      window.removeEventListener('blur', release);
    };
  }, [shortcut, done, update, checkpoint]);
  const status = shortcutEnabled
    ? done
      ? 'That’s it. From any app, this starts and stops your time.'
      : 'Press the keys together to try it.'
    : done
      ? 'That’s the one. Turn it on in Settings → Tracking to use it from any app.'
      : 'Your shortcut is off on this computer. Press the keys together to learn them.';
  return (
    <>
      <div className="onb-keys" aria-label="Shortcut keys">
        {shortcut.caps.map((cap) => (
          <kbd key={cap.id} className={held.has(cap.id) ? 'onb-key--held' : undefined}>
            {cap.label}
          </kbd>
        ))}
      </div>
      <p role="status">{status}</p>
    </>
  );
}

export function shortcutStep(props: StepProps): StepRender {
  return { body: <ShortcutBody {...props} /> };
}
