// The tracker window's focus session, bound to the running entry (see
// focusSession.ts). It lives beside the popup, not in it, so that breaks begin
// and end on time while the popup is hidden and drawn still.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { defaultFocusTemplate, findFocusTemplate, type FocusTemplate } from '../focus/templates';
import { countdown, focusSessionReducer, freshSession, requiresConfirmation, sessionInBreak, type FocusSession, type SessionClock } from '../focus/focusSession';
import { FOCUS_SESSION_ACTION_EVENT, type TimeTrackingValue } from '../trackingContext';
import { dispatchFocusLifecycle, focusLifecycle, noteFocusSession } from '../focus/focusLifecycle';
import { useTrackerPorts } from '../framePorts';
import { templateNameFor } from '../focus/sessionInfo';
import type { PublishedFocus } from '../provider/providerValue';
import { choiceFromProfile, choiceOfDurations, choiceTemplateId, INITIAL_CHOICE, profileFieldsOf, savedBreakText, templateOfChoice, type FocusDurations, type TemplateChoice } from '../focus/templateChoice';
import { getLocalToggle, setLocalToggle } from '../../kit/services/localToggles';
import { useUser } from '../../user/UserProvider';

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

  // Each new second is taken in the render that brings it, not in an effect
  // after it: one render a second rather than two.
  const [tickedClock, setTickedClock] = useState(clock);
  if (tickedClock !== clock) {
    setTickedClock(clock);
    dispatch({ type: 'tick', clock });
  }

  useEffect(() => {
    dispatch({ type: 'configure', template: t });
  }, [t]);

  // A new session, a work block done, a break begun or done, the end: the nudges hear of it.
  const shown = useRef<FocusSession | null>(null);
  const templateNameRef = useRef('');
  templateNameRef.current = templateNameFor(t);
  useEffect(() => {
    const detail = focusLifecycle(shown.current, session, templateNameRef.current);
    shown.current = session;
    if (detail) dispatchFocusLifecycle(detail);
    noteFocusSession(session);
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

export type { FocusDurations };

export type FocusSessionView = ReturnType<typeof useFocusSession> & {
  /** The template the session follows: the chosen preset, or the custom template with the user's durations. */
  template: FocusTemplate;
  /** Whether changing to these durations would end the running phase at once. */
  wouldEndPhase: (durations: FocusDurations) => boolean;
  /** Durations set by hand: the preset they equal, else custom ones, kept on the profile. */
  setDurations: (durations: FocusDurations) => void;
  choosePreset: (presetId: string) => void;
};

/** The focus session on the tracker's live clock, with the popup's own durations over the preset's. */
// Without developer controls (an embedded panel) the session is not published anywhere.
const ignoreSessionInfo = (_info: PublishedFocus | null) => {};

export function useTrackerFocus(t: TimeTrackingValue, { publish = false }: { publish?: boolean } = {}): FocusSessionView {
  // The developer timer speed runs the blocks and breaks faster, as it does the engine's seconds.
  const ports = useTrackerPorts();
  const speed = Math.max(1, ports.dev?.timerSpeed ?? 1);
  const clock = useMemo(
    () => ({ seconds: t.liveSessionSeconds, entryId: t.currentEntry?.id ?? null, tracking: t.isTracking, speed, now: new Date(t.liveLastTickMs).toISOString() }),
    [t.liveSessionSeconds, t.currentEntry?.id, t.isTracking, speed, t.liveLastTickMs],
  );
  const { currentUser, updateUserData } = useUser();
  const [choice, setChoice] = useState<TemplateChoice>(INITIAL_CHOICE);
  // The profile's default decides once, until the user picks.
  const [decided, setDecided] = useState(false);
  if (!decided && currentUser) {
    setDecided(true);
    const fromProfile = choiceFromProfile(currentUser, getLocalToggle('custom-break-minutes'));
    if (fromProfile) setChoice(fromProfile);
  }
  const template = useMemo(() => templateOfChoice(choice), [choice]);
  // What is in force becomes the provider's active template. A choice the user made is saved to
  // the profile when it differs; the one the launch falls back to is not: a profile written at
  // start-up would read as newer than the cloud's, and the background restore would then keep the
  // device's older fields (another device's consent among them) over the account's.
  const templateId = choiceTemplateId(choice);
  const { setActiveTemplateId } = t;
  const pickedRef = useRef(false);
  useEffect(() => {
    if (decided) setActiveTemplateId(templateId, pickedRef.current);
  }, [decided, templateId, setActiveTemplateId]);

  const profileRef = useRef(currentUser);
  profileRef.current = currentUser;
  const pick = useCallback(
    (next: TemplateChoice) => {
      pickedRef.current = true;
      setDecided(true);
      setChoice(next);
      const breakText = savedBreakText(next);
      if (breakText === null) return;
      // A break of the user's own is kept on this machine, apart from the break nudge interval.
      setLocalToggle('custom-break-minutes', breakText);
      const profile = profileRef.current;
      if (!profile) return;
      // A focus length of the user's own is kept on the profile with the "custom" default, in one
      // write, so that it holds after a restart (see profileFieldsOf).
      const fields = profileFieldsOf(next);
      if ((Object.keys(fields) as (keyof typeof fields)[]).every((k) => profile[k] === fields[k])) return;
      updateUserData(profile.id, { ...fields }).catch((err: unknown) => console.warn('[TIME_TRACKING] Failed to persist custom focus durations:', err));
    },
    [updateUserData],
  );
  const choiceRef = useRef(choice);
  choiceRef.current = choice;
  const setDurations = useCallback((d: FocusDurations) => pick(choiceOfDurations(d, choiceRef.current)), [pick]);
  const choosePreset = useCallback((presetId: string) => pick({ presetId, custom: null }), [pick]);

  const focus = useFocusSession(template, clock, t.setTemplateBreakActive);
  const { session } = focus;
  const wouldEndPhase = useCallback((d: FocusDurations) => requiresConfirmation(session, d), [session]);

  // The session as the other windows see it, through the live snapshot: it is stepped on to
  // each snapshot's second as the snapshot is made.
  const updateSessionInfo = ports.dev?.updateSessionInfo ?? ignoreSessionInfo;
  useEffect(() => {
    if (publish) updateSessionInfo({ session, template } satisfies PublishedFocus);
  }, [publish, session, template, updateSessionInfo]);
  useEffect(
    () => () => {
      if (publish) updateSessionInfo(null);
    },
    [publish, updateSessionInfo],
  );
  return { ...focus, template, wouldEndPhase, setDurations, choosePreset };
}
