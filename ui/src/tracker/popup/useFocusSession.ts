// The popup's focus session, bound to the running entry (see focusSession.ts).
import { useCallback, useEffect, useReducer, useRef } from 'react';
import { defaultFocusTemplate, findFocusTemplate, type FocusTemplate } from '../focus/templates';
import { countdown, focusSessionReducer, freshSession, sessionInBreak, type FocusSession, type SessionClock } from '../focus/focusSession';
import { FOCUS_SESSION_ACTION_EVENT } from '../trackingContext';
import { dispatchFocusLifecycle, focusLifecycle } from '../../nudges/focusLifecycle';

export function useFocusSession(template: FocusTemplate | undefined, clock: SessionClock, setTemplateBreakActive: (on: boolean) => void) {
  const t = template ?? defaultFocusTemplate;
  const [session, dispatch] = useReducer(focusSessionReducer, undefined, () => freshSession(t.id, t));
  const clockRef = useRef(clock);
  clockRef.current = clock;
  const active = session.data.sessionState !== 'idle';

  // Follow the entry: a session per running entry.
  useEffect(() => {
    if (clock.tracking && clock.entryId && (!active || session.entryId !== clock.entryId)) {
      if (active) dispatch({ type: 'stop' });
      dispatch({ type: 'start', clock, template: t });
    } else if (!clock.tracking && active) {
      dispatch({ type: 'stop' });
    }
  }, [clock, active, session.entryId, t]);

  useEffect(() => {
    dispatch({ type: 'tick', clock });
  }, [clock]);

  useEffect(() => {
    dispatch({ type: 'configure', template: t });
  }, [t]);

  // A new session, a work block done, a break done: the nudges hear of it.
  const shown = useRef<FocusSession | null>(null);
  useEffect(() => {
    const detail = focusLifecycle(shown.current, session);
    shown.current = session;
    if (detail) dispatchFocusLifecycle(detail);
  }, [session]);

  const onBreak = clock.tracking && active && sessionInBreak(session);
  useEffect(() => {
    setTemplateBreakActive(onBreak);
  }, [onBreak, setTemplateBreakActive]);

  const startBreak = useCallback(() => dispatch({ type: 'break', clock: clockRef.current }), []);
  const skipBreak = useCallback(() => dispatch({ type: 'resume', clock: clockRef.current }), []);
  const extendBreak = useCallback((minutes = 10) => dispatch({ type: 'extend', clock: clockRef.current, minutes }), []);

  // Focus actions from elsewhere (break requests of the widget, dashboard, palette).
  useEffect(() => {
    const onAction = (e: Event) => {
      if (!active) return;
      const d = (e as CustomEvent<{ type?: string; minutes?: number }>).detail ?? {};
      if (d.type === 'start-break' && session.data.plannedBreakDuration != null && !sessionInBreak(session)) startBreak();
      else if (d.type === 'skip-break' && sessionInBreak(session)) skipBreak();
      else if (d.type === 'extend-break' && sessionInBreak(session)) extendBreak(d.minutes ?? 10);
      else return;
      e.preventDefault();
    };
    window.addEventListener(FOCUS_SESSION_ACTION_EVENT, onAction);
    return () => window.removeEventListener(FOCUS_SESSION_ACTION_EVENT, onAction);
  }, [active, session, startBreak, skipBreak, extendBreak]);

  const planned = session.data.plannedWorkDuration;
  const plannedBreak = session.data.plannedBreakDuration;
  return {
    session,
    isActive: active,
    onBreak,
    countdown: countdown(session),
    focusProgress: planned ? Math.min(1, Math.max(0, session.workElapsed / planned)) : 0,
    breakProgress: plannedBreak ? Math.min(1, Math.max(0, session.breakElapsed / (plannedBreak + session.breakExtension))) : 0,
    startBreak,
    skipBreak,
    extendBreak,
  };
}

export const templateFor = (id: string | null | undefined) => findFocusTemplate(id) ?? defaultFocusTemplate;
