// The candle widget: the candle, the pill with the project and today's total,
// the tracking controls on hover, one message at a time, the project menu and
// the note cards. Every tracking change goes to the tracker window as a request.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { emitTo, FROM_TRACKER_WINDOW, invoke, isInsideShell } from '../../kit/shell';
import { systemClock } from '../../tracker/trackerClock';
import { useLiveFigure, useSteadyTracking } from '../../tracker/trackingContext';
import { useUser } from '../../user/UserProvider';
import { Candle } from '../../kit/candle/Candle';
import { CandleStepContext, ownTimer, type CandleStepClock } from '../../kit/candle/candleStep';
import { cutText } from '../../kit/candle/momentText';
import { WIDGET_EVENTS, type WidgetMessage } from '../../kit/notices/widgetMessages';
import { readWidgetPrefs, subscribeWidgetPrefs, updateWidgetPrefs } from '../protocol/prefs';
import { shellTransport } from '../protocol/transport';
import type { Slot } from '../protocol/slot';
import { createWidgetSlot, type WidgetSlot } from '../protocol/widgetSlot';
import { CheckinCard, MessageCard, StatusChip, type Chip } from './MessageView';
import { messagePicture, type AppIconRow } from './pictures';
import { localData } from '../../kit/data/localData';
import { workWindowForDay } from '../../kit/services/workWindow';
import { formatDateKey, formatTime, todayKey } from '../../kit/services/timeFormat';
import { prefersReducedMotion } from '../../kit/services/motion';
import { breakLeft, menuProjects, pillDotColour, pillTime } from './menuProjects';
import { moveWindowToSide } from './sideMove';
import { beginSwipe, moveSwipe, releaseSwipe, swipeOffset, wheelStep, initialWheel, type Side, type Swipe } from './swipe';
import { useClickThrough } from './useClickThrough';
import { LayerFade } from './LayerFade';
import { acceptCandleClick, isExpanded, type CandlePress } from './candleClick';
import { ControlsRoom, DEFAULT_COLOUR, NoteCard, PillStack, ProjectMenu } from './WidgetParts';
import { pinNote, previousCheckinNote, readDayNotes } from './widgetNotes';
import { CHECKIN_DRAFT_IDLE_MS, loadNoteDraft, MENU_CLOSE_MS, noteCloseDelay, noteDraftKey, saveNoteDraft } from './surfaceRules';
import { hasCheckinChoice, readCheckinSuppressions, resolveCheckinConfig, setCheckinChoice } from '../../kit/services/checkIns';
import { repaintWholeOnChange, type WholeRepaint } from './wholeRepaint';
import { columnSlide, SETTLE_MS } from './columnSlide';
import { candleStage, followSnapshotsEach } from '../../tracker/widgetSnapshots';
import '../mini.css';

const request = (event: string, payload: Record<string, unknown>) => void emitTo('main', event, { source: 'widget', ...payload }).catch(() => undefined);
const keyboardFocus = (take: boolean) => void invoke(`plugin:window|${take ? 'take_keyboard_focus' : 'release_keyboard_focus'}`, { label: 'mini' }).catch(() => undefined);

/** The goal's seconds expected by now: none outside today's work window or before it starts. */
function expectedByNow(schedule: unknown, goal: number, nowMs: number): number | null {
  const day = workWindowForDay(schedule, formatDateKey(nowMs));
  if (!day || day.endMinutes <= day.startMinutes) return null;
  const d = new Date(nowMs);
  const minutes = d.getHours() * 60 + d.getMinutes() + d.getSeconds() / 60;
  if (minutes < day.startMinutes) return null;
  return goal * Math.min(1, (minutes - day.startMinutes) / (day.endMinutes - day.startMinutes));
}

/** `onReady`: called once the widget hears the tracker window's messages. */
export function Widget({ onReady }: { onReady?: () => void } = {}) {
  // The widget shows minutes: it reads the steady part of the tracking value, and of the
  // per-second figures only what it draws from them (the candle's stage, the pill's minutes,
  // and the figures of a message's picture while one shows).
  const t = useSteadyTracking();
  const { currentUser, updateUserData } = useUser();
  const format = String(currentUser?.time_format ?? '12h');
  const root = useRef<HTMLDivElement>(null);
  const wholeRepaint = useRef<WholeRepaint | null>(null);
  // Made before the candle's own effects run (layout effects come first): a candle lit at the
  // start finds its beat.
  useLayoutEffect(() => {
    if (!root.current || !isInsideShell()) return;
    const repaint = repaintWholeOnChange(root.current);
    wholeRepaint.current = repaint;
    return () => {
      wholeRepaint.current = null;
      repaint.stop();
    };
  }, []);
  // Each step of the candle's flame is drawn in a fresh copy of the view, on the shell's beat.
  const candleClock = useCallback<CandleStepClock>((box, step) => (wholeRepaint.current ? wholeRepaint.current.beat(box, step) : ownTimer(box, step)), []);
  const [slot, setSlot] = useState<Slot>(null);
  const [surface, setSurface] = useState<null | 'menu' | 'note'>(null);
  const [chip, setChip] = useState<Chip | null>(null);
  const [draft, setDraft] = useState<{ id: string; text: string }>({ id: '', text: '' });
  const [inputFocused, setInputFocused] = useState(false);
  const [previous, setPrevious] = useState<{ id: string; text: string | null }>({ id: '', text: null });
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [side, setSide] = useState<Side>(() => readWidgetPrefs().side);
  const [hover, setHover] = useState(false);
  // A candle click keeps the pill small until the pointer has left; focus that came by keyboard opens it.
  const [openLatch, setOpenLatch] = useState(false);
  const [keyboardInside, setKeyboardInside] = useState(false);
  const keyboardInsideNow = useRef(false);
  keyboardInsideNow.current = keyboardInside;
  // The column aside during a swipe, each position drawn whole where the page's changes are.
  const slide = useMemo(() => columnSlide(() => root.current?.querySelector<HTMLElement>('.mini__column') ?? null, () => wholeRepaint.current), []);
  // The quick note's draft survives the widget and the app, per account.
  const draftKey = noteDraftKey(currentUser);
  const [noteDraft, setNoteDraftText] = useState(() => loadNoteDraft(draftKey));
  useEffect(() => setNoteDraftText(loadNoteDraft(draftKey)), [draftKey]);
  const setNoteDraft = useCallback((text: string) => {
    setNoteDraftText(text);
    saveNoteDraft(draftKey, text);
  }, [draftKey]);
  const [noteFocused, setNoteFocused] = useState(false);
  const [pointerInside, setPointerInside] = useState(false);
  const [overCard, setOverCard] = useState(false);
  const [draftIdle, setDraftIdle] = useState(false);

  const focusInfo = t.focusSessionInfo as { sessionState?: string; blockCountdownSeconds?: number | null } | null;
  const onBreak = t.isTracking && (t.currentEntry?.entry_type === 'break' || t.templateBreakActive || focusInfo?.sessionState === 'break' || focusInfo?.sessionState === 'break_complete');
  const project = t.activeProject;
  const projectName = project?.name ?? 'your work';
  const goal = (t.dailyGoalHours > 0 ? t.dailyGoalHours : 8) * 3600;
  const stage = useLiveFigure((l) => candleStage(l.liveTotalSeconds, l.dailyGoalHours));
  const lit = t.isTracking && !onBreak;
  // The focus session's countdown, from the tracker window's snapshot.
  const countdown = focusInfo?.blockCountdownSeconds;

  const busy = useRef(false);
  const shownDraft = slot && draft.id === slot.message.id ? draft.text : '';
  busy.current = surface !== null || (slot?.message.moment === 'check-in' && (inputFocused || (shownDraft.trim() !== '' && !draftIdle)));
  const widgetSlot = useRef<WidgetSlot | null>(null);
  const told = useRef(onReady);
  told.current = onReady;
  useEffect(() => {
    const s = createWidgetSlot({ clock: systemClock, transport: shellTransport, isBusy: () => busy.current, onChange: setSlot });
    widgetSlot.current = s;
    let gone = false;
    void s.ready.then(() => !gone && told.current?.());
    return () => {
      gone = true;
      s.dispose();
    };
  }, []);
  const message: WidgetMessage | null = slot?.message ?? null;
  // An arriving message removes the chip.
  useEffect(() => {
    if (message?.id) setChip(null);
  }, [message?.id]);

  // A chip lasts its own time.
  const showChip = useCallback((c: Chip, ms = 5_000) => {
    setChip(c);
    setTimeout(() => setChip((now) => (now === c ? null : now)), ms);
  }, []);

  // The card is held while the pointer is over its buttons or a note is being written.
  const holdCard = useCallback((over: boolean) => {
    setOverCard(over);
    widgetSlot.current?.hold(over || busy.current);
  }, []);
  // A check-in draft left alone (unchanged, unfocused, not under the pointer) stops holding the widget.
  useEffect(() => {
    setDraftIdle(false);
    if (inputFocused || overCard || !shownDraft.trim()) return;
    const timer = setTimeout(() => setDraftIdle(true), CHECKIN_DRAFT_IDLE_MS);
    return () => clearTimeout(timer);
  }, [shownDraft, inputFocused, overCard]);

  // The menu and the note card close by themselves once the pointer has left them.
  useEffect(() => {
    if (surface !== 'menu' || pointerInside || keyboardInside) return;
    const timer = setTimeout(() => setSurface((now) => (now === 'menu' ? null : now)), MENU_CLOSE_MS);
    return () => clearTimeout(timer);
  }, [surface, pointerInside, keyboardInside]);
  const noteDelay = surface === 'note' ? noteCloseDelay({ pointerInside, fieldFocused: noteFocused, saving, draft: noteDraft }) : null;
  useEffect(() => {
    if (noteDelay === null) return;
    const timer = setTimeout(() => {
      setSurface((now) => (now === 'note' ? null : now));
      keyboardFocus(false);
    }, noteDelay);
    return () => clearTimeout(timer);
  }, [noteDelay]);

  // A project chosen in the menu: said once tracking is on it, or said to have failed after 5 s.
  const [switching, setSwitching] = useState<{ id: string; name: string; at: number } | null>(null);
  useEffect(() => {
    if (!switching) return;
    if (t.isTracking && t.activeProject?.id === switching.id) {
      setSwitching(null);
      showChip({ icon: 'arrow-left-right', tone: 'productive', text: `On ${cutText(switching.name, 16)} now.` });
      return;
    }
    const timer = setTimeout(() => {
      setSwitching((now) => (now === switching ? null : now));
      showChip({ icon: 'arrow-left-right', tone: 'accent', text: 'The switch did not go through.' }, 6_000);
    }, Math.max(0, switching.at + 5_000 - Date.now()));
    return () => clearTimeout(timer);
  }, [switching, t.isTracking, t.activeProject?.id, showChip]);

  // The check-in switch of the menu: the user's explicit choice, mirrored for the tracker window.
  const checkin = currentUser ? resolveCheckinConfig(currentUser, { legacyOptOut: readCheckinSuppressions(), choiceMirror: hasCheckinChoice(currentUser.id) }) : null;
  const toggleCheckins = () => {
    if (!currentUser || !checkin) return;
    const on = !checkin.enabled;
    setCheckinChoice(currentUser.id, on);
    updateUserData(currentUser.id, { project_check_in_enabled: on }).catch(() => console.warn('[WIDGET] check-in setting not saved'));
  };
  useEffect(() => widgetSlot.current?.hold(inputFocused), [inputFocused]);

  // The previous check-in note of the day, once per check-in message.
  useEffect(() => {
    if (!slot || message?.moment !== 'check-in' || previous.id === message.id) return;
    const id = message.id;
    const checkIn = message.checkIn;
    readDayNotes(slot.receivedAt)
      .then((notes) => setPrevious({ id, text: previousCheckinNote(notes, slot.receivedAt, checkIn?.entryId ?? null, checkIn?.projectId ?? null)?.body ?? null }))
      .catch(() => {
        console.warn('[WIDGET] check-in notes not read');
        setPrevious({ id, text: null });
      });
  }, [slot, message, previous.id]);

  // An app suggestion draws the app's icon as today's usage stored it: read once per suggestion.
  const [appIcons, setAppIcons] = useState<{ id: string; rows: AppIconRow[] }>({ id: '', rows: [] });
  useEffect(() => {
    if (message?.moment !== 'app-suggest' || appIcons.id === message.id) return;
    const id = message.id;
    const day = todayKey();
    localData.getAppEntriesSummary({ scope: 'all', groupByWindow: false, startDate: day, endDate: day })
      .then((rows) => setAppIcons({ id, rows }))
      .catch(() => setAppIcons({ id, rows: [] }));
  }, [message, appIcons.id]);

  // Heartbeat-independent housekeeping: preferences, hidden, transparency.
  useEffect(() => subscribeWidgetPrefs((p) => setSide(p.side), shellTransport), []);
  useEffect(() => {
    void invoke('repair_window_transparency').catch(() => undefined);
    const hidden = shellTransport.listen(WIDGET_EVENTS.hidden, FROM_TRACKER_WINDOW, () => {
      setSurface(null);
      setError(null);
      setChip(null);
      keyboardFocus(false);
    });
    return () => void hidden.then((u) => u());
  }, []);

  const act = (actionId: string) => {
    if (actionId === 'checkin-switch' || actionId === 'nudge-pick') {
      widgetSlot.current?.act(actionId);
      setChip(null);
      setError(null);
      setSurface('menu');
      return;
    }
    widgetSlot.current?.act(actionId);
  };

  const openSurface = (kind: 'menu' | 'note') => {
    if (message?.moment === 'check-in' && message.actions.length) widgetSlot.current?.act('checkin-skip');
    else if (message) widgetSlot.current?.dismiss();
    setChip(null);
    setError(null);
    setSurface((s) => (s === kind ? null : kind));
  };

  const pinCheckin = async (text: string) => {
    const body = text.trim();
    if (!body || saving || !slot || message?.moment !== 'check-in') return;
    if (message.preview) {
      setDraft({ id: '', text: '' });
      act('checkin-noted');
      keyboardFocus(false);
      return showChip({ icon: 'check', tone: 'productive', text: 'Tried it: nothing was pinned.' }, 6_000);
    }
    setSaving(true);
    try {
      const entryId = message.checkIn?.entryId ?? (t.currentEntry && t.currentEntry.id !== 'live-entry' ? t.currentEntry.id : null);
      await pinNote({ body, source: 'check_in', noteTime: new Date(slot.receivedAt).toISOString(), timeEntryId: entryId, projectId: message.checkIn?.projectId ?? (t.isTracking ? project?.id : null) ?? null });
      setDraft({ id: '', text: '' });
      const since = message.checkIn?.sinceMs;
      const chipText = since && since < slot.receivedAt ? `Pinned to ${formatTime(since, format)}–${formatTime(slot.receivedAt, format)}.` : `Pinned at ${formatTime(slot.receivedAt, format)}.`;
      act('checkin-noted');
      keyboardFocus(false);
      showChip({ icon: 'check', tone: 'productive', text: chipText }, 8_000);
    } catch {
      console.warn('[WIDGET] check-in note not saved');
      setError('Not saved. Try again.');
    } finally {
      setSaving(false);
    }
  };

  const pinQuickNote = async () => {
    const body = noteDraft.trim();
    if (!body || saving) return;
    setSaving(true);
    try {
      await pinNote({ body, source: 'manual', timeEntryId: t.currentEntry?.id !== 'live-entry' ? t.currentEntry?.id : null, projectId: t.isTracking ? project?.id : null });
      setNoteDraft('');
      setSurface(null);
      keyboardFocus(false);
      showChip({ icon: 'check', tone: 'productive', text: `Pinned to ${cutText(projectName, 20)} at ${formatTime(Date.now(), format)}.` }, 8_000);
    } catch {
      console.warn('[WIDGET] note not saved');
      setError('Not saved. Try again.');
    } finally {
      setSaving(false);
    }
  };

  // Candle clicks, swipes and wheel moves.
  const lastClick = useRef(0);
  const swipeUntil = useRef(0);
  const swipe = useRef<Swipe | null>(null);
  const wheel = useRef(initialWheel());
  const moving = useRef(false);
  const pendingSide = useRef<Side | null>(null);
  const dragAt = useRef(0);
  const goSide = useCallback(async (target: Side) => {
    if (moving.current) {
      pendingSide.current = target;
      return;
    }
    if (target === readWidgetPrefs().side) return;
    moving.current = true;
    let moved = false;
    try {
      await moveWindowToSide(target, prefersReducedMotion());
      // The side applied in a fresh copy of its own (the column drawn at the other side whole, not
      // laid over where it stood), the column coming on into its place from there.
      await new Promise<void>((done) => {
        const paint = wholeRepaint.current;
        const apply = () => {
          flushSync(() => setSide(target));
          moved = true;
          slide.turn();
          slide.to(0, SETTLE_MS);
          done();
        };
        if (paint) paint.sideways(apply);
        else apply();
      });
      await updateWidgetPrefs({ side: target }, shellTransport);
    } catch {
      console.warn('[WIDGET] side move failed');
    } finally {
      moving.current = false;
      // A move that failed snaps back.
      if (!moved) slide.to(0);
      const next = pendingSide.current;
      pendingSide.current = null;
      if (next) void goSide(next);
    }
  }, [slide]);
  const other: Side = side === 'left' ? 'right' : 'left';
  const gestureHandlers = {
    onPointerDown: (e: React.PointerEvent) => {
      if ((e.target as HTMLElement).closest('[data-tool]')) return;
      swipe.current = beginSwipe({ x: e.screenX, y: e.screenY, t: e.timeStamp });
      dragAt.current = Date.now();
      // The release comes back here even when the pointer has left the candle.
      (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    },
    onPointerMove: (e: React.PointerEvent) => {
      if (!swipe.current) return;
      swipe.current = moveSwipe(swipe.current, { x: e.screenX, y: e.screenY, t: e.timeStamp });
      slide.to(swipeOffset(swipe.current, side, e.screenX));
    },
    onPointerUp: (e: React.PointerEvent) => {
      const s = swipe.current;
      swipe.current = null;
      if (!s) return;
      if (s.mode === 'swipe') swipeUntil.current = e.timeStamp + 400;
      if (releaseSwipe(s, side, { x: e.screenX, y: e.screenY, t: e.timeStamp })) void goSide(other);
      else slide.to(0, SETTLE_MS);
    },
    onWheel: (e: React.WheelEvent) => {
      const r = wheelStep(wheel.current, e.deltaX, e.deltaY, Date.now());
      wheel.current = r.state;
      if (r.commit && r.commit !== side) void goSide(r.commit);
    },
  };
  const lastPress = useRef<CandlePress | null>(null);
  const modality = useRef<'pointer' | 'keyboard'>('pointer');
  // The click rule reads the events' own times (as the swipe does), not when they are handled: on a
  // busy machine two clicks 400 ms apart may be handled 700 ms apart, and would toggle twice.
  const onCandleClick = (e: React.MouseEvent) => {
    const now = e.timeStamp;
    // A click from Enter or Space carries no pointer detail.
    if (!acceptCandleClick({ now, fromKeyboard: e.detail === 0, press: lastPress.current, lastAcceptedAt: lastClick.current, swallowUntil: swipeUntil.current })) return;
    lastClick.current = now;
    setSurface(null);
    setOpenLatch(true);
    setKeyboardInside(false);
    request(WIDGET_EVENTS.request, { kind: 'open-popup', toggle: true });
  };

  // The keyboard is inside only while this window holds it: once another window has it (the card
  // gave it back, or a press elsewhere took it) and the pointer is away too, the controls fold.
  const pointerInsideNow = useRef(false);
  useEffect(() => {
    const keyboardGone = () => {
      if (!pointerInsideNow.current) setKeyboardInside(false);
    };
    window.addEventListener('blur', keyboardGone);
    return () => window.removeEventListener('blur', keyboardGone);
  }, []);

  useClickThrough({
    root,
    holdRegions: () => moving.current || Date.now() - dragAt.current < 2_000,
    onInside: (inside) => {
      pointerInsideNow.current = inside;
      setPointerInside(inside);
      if (!inside) {
        setHover(false);
        setOpenLatch(false);
        if (!document.hasFocus()) setKeyboardInside(false);
      }
    },
    onRegions: () => undefined,
  });

  const expanded = isExpanded({ openLatch, pointerOverCandleOrPill: hover, keyboardInside, menuOpen: surface === 'menu' });
  const projects = useMemo(() => menuProjects(t.projects, t.isTracking, project?.id ?? null), [t.projects, t.isTracking, project?.id]);
  const checkinCard = message && message.moment === 'check-in' && message.actions.length > 0;
  const idleMode = currentUser?.idle_discard_enabled ? 'ask' : currentUser?.idle_pause_enabled ? 'off' : 'keep';
  const pillName = onBreak ? 'Break' : t.isTracking ? projectName : 'Not tracking';
  const pillTotal = useLiveFigure((l) => pillTime(l.liveTotalSeconds));
  // A message's picture follows the figures every second while it shows: the tracker window's
  // snapshot comes each second then, and only when the pill or the candle change otherwise.
  const showsMessage = message !== null;
  useEffect(() => {
    if (!showsMessage) return;
    followSnapshotsEach('second');
    return () => followSnapshotsEach('face');
  }, [showsMessage]);
  useLiveFigure((l) => (message ? `${l.liveTotalSeconds}|${l.liveIdleSeconds}|${l.liveBreakSeconds}|${l.liveSessionSeconds}` : ''));
  const figures = t.readLive();
  const pillTimeText = onBreak && typeof countdown === 'number' && countdown >= 0 ? breakLeft(countdown) : t.isTracking ? pillTotal : null;
  const dotColour = pillDotColour({ tracking: t.isTracking, onBreak: Boolean(onBreak), activityStatus: t.activityStatus, projectColour: project?.color ?? DEFAULT_COLOUR });

  // The open menu takes the keyboard (the widget gets none from a click), so that Escape reaches it;
  // it gives it back when it closes, unless the keyboard came in by itself.
  const shownSurface = useRef(surface);
  useEffect(() => {
    const was = shownSurface.current;
    shownSurface.current = surface;
    if (surface === 'menu' && was !== 'menu') keyboardFocus(true);
    else if (was === 'menu' && surface === null && !keyboardInsideNow.current) keyboardFocus(false);
    // "Add a note" from the menu, which holds the keyboard: the note card's text area takes it, so
    // the typing and Escape reach the card (the menu item that had the focus is gone with the menu).
    else if (was === 'menu' && surface === 'note') root.current?.querySelector<HTMLElement>('.mini-card--note textarea')?.focus();
  }, [surface]);

  // Start/Stop or Break pressed with the menu open: what the menu was open for is done.
  const controlPressed = (event: string) => {
    setSurface((now) => (now === 'menu' ? null : now));
    request(event, {});
  };
  // What the slot shows, by identity: a change of it cross-fades the layers.
  const layerKey = surface ?? (message ? `${checkinCard ? 'checkin' : 'card'}:${message.id}` : chip ? `chip:${chip.icon}:${chip.text}` : null);

  const rootHandlers = {
    // The last press, for the candle's click rule: where it began and when.
    onPointerDownCapture: (e: React.PointerEvent) => {
      lastPress.current = { at: e.timeStamp, onCandle: Boolean((e.target as Element).closest?.('.mini__candle')) };
      modality.current = 'pointer';
      setKeyboardInside(false);
    },
    onKeyDownCapture: () => void (modality.current = 'keyboard'),
    // Focus the keyboard brought, shown with its ring (a field clicked shows one too: not counted).
    onFocus: (e: React.FocusEvent) => {
      if (modality.current === 'keyboard' && (e.target as Element).matches?.(':focus-visible')) setKeyboardInside(true);
    },
    onBlur: (e: React.FocusEvent) => {
      if (!root.current?.contains(e.relatedTarget as Node | null)) setKeyboardInside(false);
    },
    // Escape closes an open surface and gives the focus back to the pill.
    onKeyDown: (e: React.KeyboardEvent) => {
      if (e.key !== 'Escape' || !surface) return;
      e.preventDefault();
      setSurface(null);
      // The pill may hold the focus already (a press on it): no focus event then, the keyboard is inside all the same.
      root.current?.querySelector<HTMLElement>('.mini-pill')?.focus();
      setKeyboardInside(true);
    },
  };

  return (
    <div ref={root} className={`mini mini--${side}`} data-side={side} {...rootHandlers}>
      <div className="mini__column">
        <div className="mini__slot">
          <LayerFade layerKey={layerKey}>
          {surface === 'menu' ? (
            <ProjectMenu projects={projects} tracking={t.isTracking} onBreak={Boolean(onBreak)} activeId={project?.id ?? null} takeFocus
              onPick={(id) => {
                setSurface(null);
                if (t.isTracking && id === project?.id) return;
                if (onBreak) return showChip({ icon: 'coffee', tone: 'break', text: 'On a break. End it to switch.' }, 6_000);
                const chosen = t.projects.find((p) => p.id === id);
                setSwitching({ id, name: chosen?.name ?? 'your work', at: Date.now() });
                request('tracking:request-project-switch', { projectId: id });
              }}
              // The check-in switch while tracking or on a break, for a signed-in profile.
              checkin={(t.isTracking || onBreak) && currentUser && checkin ? { on: checkin.enabled, minutes: checkin.intervalMinutes, onToggle: toggleCheckins } : null}
              onNote={() => openSurface('note')}
              onAll={() => {
                setSurface(null);
                request(WIDGET_EVENTS.request, { kind: 'open-dashboard', page: 'projects' });
              }} />
          ) : surface === 'note' ? (
            <NoteCard projectName={projectName} draft={noteDraft} error={error} saving={saving} onDraft={setNoteDraft}
              onPin={() => void pinQuickNote()} onTakeKeys={() => keyboardFocus(true)} onFieldFocus={setNoteFocused}
              onClose={() => {
                setSurface(null);
                keyboardFocus(false);
              }} />
          ) : checkinCard && slot ? (
            <CheckinCard message={message} draft={draft.id === message.id ? draft.text : ''} previous={previous.id === message.id ? previous.text : null} error={error} saving={saving}
              onDraft={(text) => setDraft({ id: message.id, text })} onPin={(text) => void pinCheckin(text)} onAction={act}
              onInputFocus={setInputFocused} onTakeKeys={() => keyboardFocus(true)} onLeaveInput={() => keyboardFocus(false)} onHover={holdCard} held={slot.heldAt !== null} />
          ) : message ? (
            <MessageCard message={message} project={cutText(projectName, 16)} idleMode={idleMode} onAction={act} onDismiss={() => widgetSlot.current?.dismiss()} onHover={holdCard} held={slot?.heldAt != null}
              picture={slot ? messagePicture(message, {
                receivedAt: slot.receivedAt, project: project ? { name: project.name, color: project.color || DEFAULT_COLOUR } : null, projects: t.projects,
                totalSeconds: figures.liveTotalSeconds, goalSeconds: goal, expectedSeconds: expectedByNow(currentUser?.work_schedule, goal, Date.now()),
                activePercent: figures.liveTotalSeconds > 0 ? ((figures.liveTotalSeconds - figures.liveIdleSeconds - figures.liveBreakSeconds) / figures.liveTotalSeconds) * 100 : 0,
                breakSeconds: figures.liveBreakSeconds, sessionSeconds: figures.liveSessionSeconds, timeFormat: format,
                appIcons: appIcons.id === message.id ? appIcons.rows : [],
              }) : null} />
          ) : chip ? (
            <StatusChip chip={chip} />
          ) : null}
          </LayerFade>
        </div>
        <button type="button" className="mini__candle" aria-label="Open Vantory" data-region="candle" onClick={onCandleClick}
          onPointerEnter={() => setHover(true)} {...gestureHandlers}>
          <CandleStepContext.Provider value={candleClock}>
            <Candle size={52} stage={stage} lit={lit} />
          </CandleStepContext.Provider>
        </button>
        <PillStack name={pillName} time={pillTimeText} dotColour={dotColour} tracking={t.isTracking} onBreak={Boolean(onBreak)} expanded={expanded}
          onOpenMenu={() => openSurface('menu')} onToggle={() => controlPressed('tracking:request-toggle')} onBreakToggle={() => controlPressed('tracking:request-break')}
          gestures={gestureHandlers} onEnter={() => setHover(true)} onLeave={() => setHover(false)} />
        <ControlsRoom shown={expanded} />
      </div>
    </div>
  );
}
