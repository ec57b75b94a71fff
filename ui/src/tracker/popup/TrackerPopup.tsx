// The tracker popup: the project and its time today, the day's total against
// the goal, the session, the core start/stop button and the focus controls.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Project } from '../../kit/data/records';
import { currentWindow } from '../../kit/shell';
import { findFocusTemplate as findPreset } from '../focus/templates';
import { formatShortDuration } from '../idle/idleReturn';
import { useTimeTracking } from '../trackingContext';
import { FrozenWhileHidden, useTrackingView } from './FrozenWhileHidden';
import { useUser } from '../../user/UserProvider';
import { InAppNotice } from '../../kit/notices/InAppNotice';
import { formatClock, formatDuration, splitSeconds } from './durationFormat';
import { InlineDurationEditor } from './InlineDurationEditor';
import { TrackerDial } from './TrackerDial';
import { CoreCandle } from './CoreCandle';
import { BrandWithUpdateBadge, useUpdateStatus } from './UpdateBadge';
import { ProjectPicker } from './ProjectPicker';
import { ChevronRight, Coffee, LayoutDashboard, Minus, Timer, X } from 'lucide-react';
import { LineIcon } from '../../kit/components/lineIcon';
import './trackerPopup.css';
import { closePopupWindow } from './putAway';
import { FocusTemplatePicker } from './FocusTemplatePicker';
import { longDayStyle } from './focusTemplatePicker';
import { detectPlatform } from '../../kit/services/platform';
import type { DurationPart } from './durationLimits';
import { useTrackerFocus, type FocusDurations, type FocusSessionView } from './useFocusSession';
import { useTrackerPorts } from '../framePorts';
import { popupLook } from './popupLook';

export interface TrackerPopupProps {
  /**
   * The focus session, kept by the tracker window so that it runs on while the
   * popup is hidden and held still. A popup embedded elsewhere (the onboarding
   * lesson) keeps its own.
   */
  focus?: FocusSessionView;
  projectTotals: Record<string, number>;
  onStartTracking: (projectId: string) => void;
  onChangeProject: (projectId: string) => void;
  onStopSession: () => void;
  onOpenDashboard: () => void;
  onAddProject?: () => void;
  onManageProjects?: () => void;
  /** The presets' row is open from the start (the onboarding lesson shows it). */
  presetsShown?: boolean;
}

const HIDDEN_STATUSES = new Set(['archived', 'completed']);
export const CANDLE_STAGE_COUNT = 12;

export function candleStage(totalSeconds: number, goalHours: number, override?: number): number {
  if (override !== undefined) return Math.min(CANDLE_STAGE_COUNT, Math.max(1, Math.round(override)));
  const goal = goalHours * 3600;
  if (!(goal > 0)) return 1;
  return Math.min(CANDLE_STAGE_COUNT, Math.max(1, Math.floor((totalSeconds / goal) * CANDLE_STAGE_COUNT) + 1));
}

export function dayTotalText(seconds: number): string {
  const { h, m, s } = splitSeconds(seconds);
  return `${h}h ${m}m ${String(s).padStart(2, '0')}s`;
}

export function TrackerPopup(props: TrackerPopupProps) {
  return props.focus ? <TrackerPopupView {...props} focus={props.focus} embedded={false} /> : <EmbeddedTrackerPopup {...props} />;
}

/** A popup shown inside another screen: always drawn, with a focus session of its own. */
function EmbeddedTrackerPopup(props: TrackerPopupProps) {
  const t = useTimeTracking();
  const focus = useTrackerFocus(t);
  return (
    <FrozenWhileHidden hidden={false} tracking={t}>
      <TrackerPopupView presetsShown {...props} focus={focus} embedded />
    </FrozenWhileHidden>
  );
}

function TrackerPopupView(props: TrackerPopupProps & { focus: FocusSessionView; embedded: boolean }) {
  const t = useTrackingView();
  const updateStatus = useUpdateStatus();
  const { currentUser } = useUser();
  const items = useMemo(() => t.projects.filter((p) => !HIDDEN_STATUSES.has(p.status)), [t.projects]);
  const selected: Project | undefined = (t.activeProject && items.find((p) => p.id === t.activeProject!.id)) || items[0];
  const [pickerOpen, setPickerOpen] = useState(false);
  const [toggling, setToggling] = useState(false);
  const pillRef = useRef<HTMLButtonElement>(null);

  const { focus } = props;
  // The chosen preset with any durations set here.
  const effectiveTemplate = focus.template;
  const [editing, setEditing] = useState<DurationPart | null>(null);
  const [pending, setPending] = useState<{ durations: FocusDurations | null; presetId: string | null; part: DurationPart } | null>(null);
  const sessionState = focus.session.data.sessionState;
  const entryKey = `${t.currentEntry?.id ?? ''}|${sessionState}`;
  const [editedFor, setEditedFor] = useState(entryKey);
  if (editedFor !== entryKey) {
    setEditedFor(entryKey);
    setEditing(null);
    setPending(null);
  }
  const durationsOf = (x: { workDuration: number | null; breakDuration: number | null }): FocusDurations => ({ workDuration: x.workDuration ?? 0, breakDuration: x.breakDuration ?? 0 });
  const change = (next: { durations: FocusDurations | null; presetId: string | null; part: DurationPart }, confirmed: boolean) => {
    const target = next.durations ?? durationsOf(findPreset(next.presetId) ?? effectiveTemplate);
    if (!confirmed && focus.wouldEndPhase(target)) {
      setPending(next);
      return;
    }
    setPending(null);
    setEditing(null);
    if (next.durations) focus.setDurations(next.durations);
    else if (next.presetId) focus.choosePreset(next.presetId);
  };

  // The editor and the confirmation row take the capsules' place: closed, applied or answered from
  // the keyboard inside them, they hand it on (to the confirmation row, else to the capsule the
  // editor opened from) instead of leaving it on the page.
  const focusSection = useRef<HTMLElement>(null);
  const capsules = useRef<Partial<Record<DurationPart, HTMLButtonElement | null>>>({});
  const confirmButton = useRef<HTMLButtonElement>(null);
  const keyboardFrom = useRef<DurationPart | null>(null);
  const handOnKeyboard = (part: DurationPart) => {
    keyboardFrom.current = focusSection.current?.contains(document.activeElement) ? part : null;
  };
  useEffect(() => {
    const part = keyboardFrom.current;
    if (!part || (editing && !pending)) return;
    keyboardFrom.current = null;
    if (pending) confirmButton.current?.focus();
    else capsules.current[part]?.focus();
  }, [editing, pending]);

  const mutating = toggling || t.isTrackingMutationInFlight();
  const isMac = useMemo(() => detectPlatform() === 'macos', []);
  const goal = t.dailyGoalHours;
  const total = t.liveTotalSeconds;
  // The developer controls may preview a look or hold the candle at a stage.
  const dev = useTrackerPorts().dev;
  const look = popupLook(dev?.viewMode, {
    isTracking: t.isTracking,
    activityStatus: t.activityStatus,
    templateBreakActive: t.templateBreakActive,
    onBreak: focus.onBreak,
    sessionActive: focus.isActive,
    countdown: focus.countdown,
    focusProgress: focus.focusProgress,
    breakProgress: focus.breakProgress,
    blockDone: focus.session.workElapsed >= (focus.session.data.plannedWorkDuration ?? Infinity),
  });
  const live = look.live;

  const toggle = async () => {
    if (toggling) return;
    setToggling(true);
    try {
      if (t.isTracking) {
        await t.stopTracking();
        props.onStopSession();
      } else {
        const projectId = selected?.id ?? t.activeProject?.id ?? null;
        const entry = await t.startTracking(projectId, effectiveTemplate.id);
        if (entry && projectId) props.onStartTracking(projectId);
      }
    } catch (err) {
      console.error('[TPV2] toggle failed', err);
    } finally {
      setToggling(false);
    }
  };

  const choose = (p: Project) => {
    setPickerOpen(false);
    props.onChangeProject(p.id);
  };

  const offer = t.idleReturnOffer;
  const resume = currentUser?.resume_after_idle == null ? true : Boolean(currentUser.resume_after_idle);
  const discardHint = resume ? 'Drops it from today. The timer keeps going.' : 'Drops it from today and stops the timer.';

  const closePicker = useCallback(() => setPickerOpen(false), []);

  // The window's own popup: the document takes the popup's classes while it is shown.
  const embedded = props.embedded;
  useEffect(() => {
    if (embedded) return;
    const marks = ['is-tpv2', ...(isMac ? ['is-tpv2-mac'] : [])];
    document.documentElement.classList.add(...marks);
    document.body.classList.add(...marks);
    return () => {
      document.documentElement.classList.remove(...marks);
      document.body.classList.remove(...marks);
    };
  }, [embedded, isMac]);

  return (
    <div className={`tracker-popup${props.embedded ? ' is-embedded' : ''}`} role="dialog" aria-label="Vantory tracking popup" onMouseDown={props.embedded ? undefined : startDrag}>
      <header className="tracker-popup__top">
        <BrandWithUpdateBadge live={live} status={updateStatus} />
        {!props.embedded && (
          <span className="tracker-popup__window-buttons">
            <button type="button" aria-label="Minimize popup" title="Minimize" onClick={() => void currentWindow()?.minimize()}>
              <LineIcon shape={Minus} size={14} />
            </button>
            <button type="button" aria-label="Close popup" title="Close" onClick={closePopupWindow}>
              <LineIcon shape={X} size={14} />
            </button>
          </span>
        )}
      </header>

      <div className="tracker-popup__project-row">
        <button
          ref={pillRef}
          type="button"
          className="tracker-popup__pill"
          aria-haspopup="menu"
          aria-expanded={pickerOpen}
          aria-label={`${selected?.name ?? 'Select Project'}, ${formatDuration(selected ? (props.projectTotals[selected.id] ?? 0) : 0)}`}
          onClick={() => setPickerOpen((o) => !o)}
          onKeyDown={(e) => {
            if (e.key === 'ArrowDown') {
              e.preventDefault();
              setPickerOpen(true);
            }
          }}
        >
          <span className="tracker-popup__dot" style={{ background: selected?.color ?? '#C77D4C' }} />
          <span className="tracker-popup__project-name">{selected?.name ?? 'Select Project'}</span>
          <span className="tracker-popup__project-time">{formatDuration(selected ? (props.projectTotals[selected.id] ?? 0) : 0)}</span>
          <span className="tracker-popup__chevron" aria-hidden="true">
            <LineIcon shape={ChevronRight} size={14} />
          </span>
        </button>
        <button
          type="button"
          className="tracker-popup__icon-button"
          aria-label="Open dashboard"
          title="Dashboard"
          onClick={() => {
            setPickerOpen(false);
            props.onOpenDashboard();
          }}
        >
          <LineIcon shape={LayoutDashboard} size={16} />
        </button>
      </div>

      {pickerOpen && (
        <ProjectPicker
          items={items}
          selectedId={selected?.id}
          totals={props.projectTotals}
          anchor={pillRef}
          onChoose={choose}
          onClose={closePicker}
          onAddProject={props.onAddProject && (() => { closePicker(); props.onAddProject?.(); })}
          onManageProjects={props.onManageProjects && (() => { closePicker(); props.onManageProjects?.(); })}
        />
      )}

      <InAppNotice />

      <section className="tracker-popup__day">
        <span className="tracker-popup__day-head">
          <span className="tracker-popup__label">Total hours today</span>
          {goal > 0 && total >= goal * 3600 && <span className="tracker-popup__chip">Goal Achieved</span>}
        </span>
        <span className="tracker-popup__day-figures">
        <strong className={`tracker-popup__total${longDayStyle(total, goal, isMac) ? ' tracker-popup__total--long' : ''}`} data-testid="day-total">
          {dayTotalText(total)}
        </strong>
          <span className="tracker-popup__goal">of {goal}h</span>
        </span>
      </section>

      <section className="tracker-popup__session">
        <span className={`tracker-popup__status is-${look.statusKind}`}>
          <span className="tracker-popup__status-dot" aria-hidden="true" />
          {look.status}
        </span>
        <span className="tracker-popup__elapsed">{formatDuration(t.liveSessionSeconds, { withSeconds: true })}</span>
        {/* One button for both acts, so the keyboard stays on it when a break starts or ends. */}
        <button
          type="button"
          className="tracker-popup__break-button"
          aria-label={look.onBreak ? 'Resume focus' : 'Take a break'}
          disabled={!t.isTracking || !focus.isActive}
          aria-disabled={mutating || undefined}
          onClick={() => {
            if (mutating) return;
            if (look.onBreak) focus.skipBreak();
            else focus.startBreak();
          }}
        >
          {look.onBreak ? 'Resume' : 'Break'}
        </button>
      </section>

      <TrackerDial
        parts={{ productive: t.liveProductiveSeconds, idle: t.liveIdleSeconds, breakTime: t.liveBreakSeconds }}
        goalSeconds={goal * 3600}
        focusMinutes={effectiveTemplate.workDuration ?? 0}
        breakMinutes={effectiveTemplate.breakDuration ?? 0}
        focusProgress={look.focusProgress}
        breakProgress={look.breakProgress}
      >
        {/* Busy is told, not set as disabled: a disabled button drops the keyboard focus to the
            page, and the next Space would do nothing. A press also keeps the focus here. */}
        <button
          type="button"
          className={`tracker-popup__core${t.isTracking ? ' is-live' : ''}`}
          aria-disabled={mutating || undefined}
          onClick={(e) => {
            e.currentTarget.focus();
            if (!mutating) void toggle();
          }}
        >
          <CoreCandle stage={candleStage(total, goal, dev?.candleStageOverride ?? undefined)} lit={live} />
          <span className="tracker-popup__core-label">{t.isTracking ? 'Stop tracking' : 'Start tracking'}</span>
        </button>
      </TrackerDial>

      {offer && !focus.onBreak ? (
        <section className="tracker-popup__idle">
          <span className="tracker-popup__idle-text">{`Away ${formatShortDuration(offer.idleSeconds)} · keep this time?`}</span>
          <span className="tracker-popup__idle-actions">
          <button type="button" className="tracker-popup__primary" disabled={mutating} onClick={() => t.resolveIdleReturn(offer.id, 'keep', 'popup')}>
            Keep
          </button>
          <button type="button" className="tracker-popup__quiet" disabled={mutating} title={discardHint} aria-label={`Discard — ${discardHint}`} onClick={() => t.resolveIdleReturn(offer.id, 'discard', 'popup')}>
            Discard
          </button>
          </span>
        </section>
      ) : (
        <section className="tracker-popup__focus" aria-label="Focus" ref={focusSection}>
          <FocusTemplatePicker
            durations={effectiveTemplate}
            initiallyOpen={props.presetsShown}
            onChoose={(id) => change({ durations: null, presetId: id, part: focus.onBreak ? 'break' : 'focus' }, false)}
          />
          {pending ? (
            <div className="tracker-popup__confirm" role="group" aria-label="Confirm the change">
              <span className="tracker-popup__confirm-text">{`${pending.part === 'focus' ? 'Focus' : 'Break'} already ran ${formatDuration(pending.part === 'focus' ? focus.session.workElapsed : focus.session.breakElapsed)}`}</span>
              <button type="button" className="tracker-popup__primary" ref={confirmButton} onClick={() => {
                handOnKeyboard(pending.part);
                change(pending, true);
              }}>{`Finish ${pending.part} now`}</button>
              <button type="button" className="tracker-popup__quiet" onClick={() => setPending(null)}>Keep current</button>
            </div>
          ) : editing ? (
            <InlineDurationEditor
              part={editing}
              minutes={(editing === 'focus' ? effectiveTemplate.workDuration : effectiveTemplate.breakDuration) ?? 0}
              onApply={(minutes) => {
                handOnKeyboard(editing);
                const current = durationsOf(effectiveTemplate);
                const durations = editing === 'focus' ? { ...current, workDuration: minutes } : { ...current, breakDuration: minutes };
                change({ durations, presetId: null, part: editing }, false);
              }}
              onClose={() => {
                handOnKeyboard(editing);
                setEditing(null);
              }}
            />
          ) : (
            <div className="tracker-popup__capsules">
              <button type="button" className={`tracker-popup__capsule is-focus${!look.onBreak && look.sessionActive ? ' is-current' : ''}`} aria-label="Edit focus minutes" ref={(el) => { capsules.current.focus = el; }} onClick={() => setEditing('focus')}>
                <LineIcon shape={Timer} size={14} />
                <span className="tracker-popup__capsule-name">Focus</span>
                <span className="tracker-popup__capsule-value">{look.onBreak ? (look.blockDone ? 'Done' : 'Paused') : look.sessionActive ? (look.countdown !== null ? formatClock(look.countdown) : '--:--') : `${effectiveTemplate.workDuration}m`}</span>
              </button>
              <button type="button" className={`tracker-popup__capsule is-break${look.onBreak ? ' is-current' : ''}`} aria-label="Edit break minutes" ref={(el) => { capsules.current.break = el; }} onClick={() => setEditing('break')}>
                <LineIcon shape={Coffee} size={14} />
                <span className="tracker-popup__capsule-name">Break</span>
                <span className="tracker-popup__capsule-value">{look.onBreak ? (look.countdown !== null ? formatClock(look.countdown) : '--:--') : `${effectiveTemplate.breakDuration}m`}</span>
              </button>
            </div>
          )}
        </section>
      )}
    </div>
  );
}

const NOT_A_DRAG_REGION = 'button, input, textarea, select, a, [role="button"], [role="slider"], [role="menu"], [data-no-drag]';

function startDrag(e: React.MouseEvent) {
  if (e.button !== 0 || (e.target as HTMLElement).closest(NOT_A_DRAG_REGION)) return;
  void currentWindow()?.startDragging();
}
