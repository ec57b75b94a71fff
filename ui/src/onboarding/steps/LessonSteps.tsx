// The "Learn" steps: lighting the candle, being followed, the widget and the
// shortcut. Each lesson drives the journey's practice session.
import { Fragment, useEffect, useState } from 'react';
import { FollowLesson } from '../lessons/FollowLesson';
import { TimerLesson } from '../lessons/TimerLesson';
import { WidgetLesson } from '../lessons/WidgetLesson';
import { parseShortcut, shortcutMatches, shortcutText, type ParsedShortcut } from './shortcutLabel';
import { useLessons } from './practiceContext';
import type { StepProps, StepRender } from './stepTypes';

export function timerStep({ answers, platform, update, checkpoint, next }: StepProps): StepRender {
  return { body: null, stage: <TimerLesson answers={answers} platform={platform} update={update} checkpoint={checkpoint} next={next} /> };
}

export function switchStep({ answers }: StepProps): StepRender {
  return { body: null, stage: <FollowLesson answers={answers} /> };
}

export function widgetStep({ answers, update, checkpoint }: StepProps): StepRender {
  return { body: null, stage: <WidgetLesson answers={answers} update={update} checkpoint={checkpoint} /> };
}

function ShortcutBody({ answers, platform, update, checkpoint }: StepProps) {
  const { readShortcutLabel, shortcutEnabled: readEnabled } = useLessons();
  const os = platform === 'macos' ? 'macos' : 'other';
  const [shortcut, setShortcut] = useState<ParsedShortcut>(() => parseShortcut(null, os));
  const [shortcutEnabled] = useState(readEnabled);
  useEffect(() => {
    let live = true;
    void readShortcutLabel().then((label) => {
      if (live) setShortcut(parseShortcut(label, os));
    });
    return () => {
      live = false;
    };
  }, [readShortcutLabel, os]);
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
      <div className="onb-keys" role="group" aria-label={`Shortcut keys: ${shortcutText(shortcut, os)}`}>
        {shortcut.caps.map((cap, i) => (
          <Fragment key={cap.id}>
            {i > 0 && os !== 'macos' ? <span className="onb-key__plus" aria-hidden="true">+</span> : null}
            <kbd className={held.has(cap.id) ? 'onb-key--held' : undefined}>{cap.label}</kbd>
          </Fragment>
        ))}
      </div>
      <p role="status">{status}</p>
    </>
  );
}

export function shortcutStep(props: StepProps): StepRender {
  return { body: <ShortcutBody {...props} /> };
}
