// The timer lesson: the tracker's own panel at the popup's size, revealed part
// by part. Clicks are filtered before the panel sees them; the panel's start
// button starts the journey's practice instead of a plain session.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from 'react';
import { TrackerPopup } from '../../tracker/trackerPopup';
import { useTimeTracking } from '../../tracker/trackingContext';
import { useTodayEntries } from '../../tracker/useTodayEntries';
import { useUser } from '../../user/UserProvider';
import { TRACKING_PANEL_ATTR } from '../model/enterRule';
import type { JourneyAnswers } from '../model/journeyAnswers';
import type { Platform } from '../model/journeyConstants';
import { useLessons, usePracticeView } from '../steps/practiceContext';
import { LessonWidget } from './LessonWidget';
import { formatLength } from '../recap/recapDay';
import { WIDGET_SCALE } from './widgetTour';
import { prefersReducedMotion } from '../../kit/services/motion';
import { isChoice, isDurationChange, isDurationEnter, panelPartElement, panelPartOf, projectMenuOpen } from './panelParts';
import { PRACTICE_FAILED, TakeOver, usePracticeOp } from './PracticeControls';
import {
  COACH_FIRST_MS,
  COACH_TICK_MS,
  FOLD_SCALE,
  LIGHTING,
  cardSide,
  clickReachesPanel,
  coachFor,
  lessonGoalHours,
  lightingPhase,
  lightingSchedule,
  panelScale,
  panelSize,
  placePointer,
  raiseLevel,
  type Box,
  type Coach,
  type LessonEvent,
} from './timerLesson';
import './lessons.css';

export interface TimerLessonProps {
  answers: JourneyAnswers;
  platform: Platform;
  update: (patch: (a: JourneyAnswers) => JourneyAnswers) => void;
  checkpoint: () => void;
  next: () => void;
}

interface Placed {
  coach: Coach;
  x: number;
  y: number;
  side: 'right' | 'left';
  flip: boolean;
}

export function TimerLesson({ answers, platform, update, checkpoint, next }: TimerLessonProps) {
  const { practice } = useLessons();
  const view = usePracticeView();
  const t = useTimeTracking();
  const { currentUser } = useUser();
  const today = useTodayEntries(true, currentUser?.id ?? null);
  const stage = useRef<HTMLDivElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const [note, setNote] = useState<string | null>(null);
  const run = usePracticeOp(setNote);
  const [litAt, setLitAt] = useState<number | null>(null);
  const [mark, setMark] = useState(0);
  const [placed, setPlaced] = useState<Placed | null>(null);
  const [stageSize, setStageSize] = useState({ width: 0, height: 0 });

  const level = answers.lesson.reveal;
  const lighting = litAt !== null;
  const lessonOn = !t.isTracking && !view.busy && !lighting;
  const size = panelSize(platform);
  const scale = panelScale(stageSize, size);
  const goal = lessonGoalHours(t.dailyGoalHours, currentUser?.daily_goal_hours as number | undefined);

  const raise = (event: LessonEvent) => {
    if (!lessonOn) return;
    if (raiseLevel(level, event) === level) return;
    update((a) => ({ ...a, lesson: { ...a.lesson, reveal: Math.max(a.lesson.reveal, raiseLevel(a.lesson.reveal, event)) } }));
    checkpoint();
  };

  // The lighting: burst, fold towards the widget, land; then the journey moves on.
  const nextRef = useRef(next);
  nextRef.current = next;
  useEffect(() => {
    if (litAt === null) return;
    const { advance, end } = lightingSchedule(prefersReducedMotion());
    const timers = [LIGHTING.fold, LIGHTING.land, LIGHTING.burstEnd].map((ms) => setTimeout(() => setMark(ms), ms));
    timers.push(setTimeout(() => nextRef.current(), advance));
    timers.push(setTimeout(() => setLitAt(null), end));
    return () => timers.forEach(clearTimeout);
  }, [litAt]);
  const panelProject = t.activeProject?.id ?? t.projects.find((p) => p.status !== 'archived' && p.status !== 'completed')?.id ?? answers.projectId;
  const toggle = () => {
    if (view.running) run(() => practice.stop(), PRACTICE_FAILED.stop);
    else run(() => practice.start({ projectId: panelProject, templateId: t.activeTemplateId }), PRACTICE_FAILED.start, light);
  };

  const mode = { level, lighting, external: view.external, practising: view.running };
  const onClickCapture = (e: MouseEvent) => {
    const part = panelPartOf(e.target);
    const reaches = clickReachesPanel(part, mode);
    if (!reaches || part === 'candle') {
      e.preventDefault();
      e.stopPropagation();
    }
    if (!reaches) return;
    if (part === 'candle') toggle();
    else if (part === 'total') raise('total-clicked');
    else if (part === 'rhythm' && isChoice(e.target)) raise('rhythm-picked');
    else if (part === 'timers' && isDurationChange(e.target)) raise('duration-changed');
  };
  // Keys that would act on a part that does not respond stop here too; the window's header never drags.
  const onKeyDownCapture = (e: KeyboardEvent) => {
    if (e.key !== 'Tab' && !clickReachesPanel(panelPartOf(e.target), mode)) e.stopPropagation();
    else if (isDurationEnter(e)) raise('duration-changed');
  };
  const onMouseDownCapture = (e: MouseEvent) => {
    if (panelPartOf(e.target) === 'chrome') e.stopPropagation();
  };

  const changeProject = (id: string) => {
    const project = t.projects.find((p) => p.id === id);
    if (!project || t.isTracking) return;
    raise('project-picked');
    t.setActiveProject(project).catch(() => setNote(PRACTICE_FAILED.project));
  };

  // The stage's size decides the panel's scale.
  useEffect(() => {
    const el = stage.current;
    if (!el) return;
    const measure = () => setStageSize({ width: el.clientWidth, height: el.clientHeight });
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // The coach follows the part it speaks of, recomputed on a short interval.
  const showCoach = lessonOn && !view.running && !view.external;
  const place = useCallback(() => {
    const root = panel.current;
    const box = stage.current?.getBoundingClientRect();
    if (!root || !box) return;
    const coach = coachFor(level, projectMenuOpen(root), goal);
    const target = panelPartElement(root, coach.part)?.getBoundingClientRect();
    if (!target) return;
    const inStage = (r: DOMRect): Box => ({ left: r.left - box.left, top: r.top - box.top, right: r.right - box.left, bottom: r.bottom - box.top });
    const panelBox = inStage(root.getBoundingClientRect());
    const part = inStage(target);
    const side = cardSide(panelBox, box.width);
    if (coach.kind === 'card') {
      setPlaced({ coach, x: side === 'right' ? panelBox.right : panelBox.left, y: (part.top + part.bottom) / 2, side, flip: false });
      return;
    }
    const pointer = placePointer(panelBox, part, box.width);
    setPlaced({ coach, ...pointer, side });
  }, [level, goal]);
  useEffect(() => {
    if (!showCoach) {
      setPlaced(null);
      return;
    }
    const first = setTimeout(place, prefersReducedMotion() ? 0 : COACH_FIRST_MS);
    const tick = setInterval(place, COACH_TICK_MS);
    return () => {
      clearTimeout(first);
      clearInterval(tick);
    };
  }, [showCoach, place]);

  const phase = litAt === null ? null : lightingPhase(mark);
  const folded = phase !== null && phase.phase !== 'burst';
  // The panel folds into the small widget: once the widget is on the stage, the panel shrinks towards it.
  const slot = useRef<HTMLDivElement>(null);
  const widget = useRef<HTMLSpanElement>(null);
  const [foldTo, setFoldTo] = useState<{ x: number; y: number } | null>(null);
  useLayoutEffect(() => {
    const from = slot.current?.getBoundingClientRect();
    const to = widget.current?.getBoundingClientRect();
    setFoldTo(folded && from && to ? { x: to.left - from.left, y: to.top - from.top } : null);
  }, [folded]);
  // The burst comes from the candle's tip, wherever the panel's layout put it.
  const [tip, setTip] = useState<{ x: number; y: number } | null>(null);
  const light = () => {
    const core = panel.current?.querySelector('.tracker-popup__core')?.getBoundingClientRect();
    const from = slot.current?.getBoundingClientRect();
    setTip(core && from ? { x: core.left + core.width / 2 - from.left, y: core.top + core.height * 0.2 - from.top } : null);
    setMark(0);
    setLitAt(Date.now());
  };
  const reveal = view.running || lighting ? 4 : level;
  const fold = foldTo ? `translate(${foldTo.x}px, ${foldTo.y}px) scale(${FOLD_SCALE})` : `scale(${scale})`;
  const frame: CSSProperties = { width: size.width, height: size.height, borderRadius: size.radius, transform: fold };
  const lessonProject = t.projects.find((p) => p.id === (t.currentEntry?.project_id ?? panelProject));
  return (
    <div ref={stage} className="onb-timer" data-lighting={phase?.phase} {...{ [TRACKING_PANEL_ATTR]: '' }}>
      <div ref={slot} className="onb-timer__slot" style={{ width: size.width * scale, height: size.height * scale }}>
        <div
          ref={panel}
          className="onb-timer__panel"
          data-reveal={reveal}
          style={frame}
          onClickCapture={onClickCapture}
          onKeyDownCapture={onKeyDownCapture}
          onMouseDownCapture={onMouseDownCapture}
        >
          <TrackerPopup
            projectTotals={today.totals}
            onStartTracking={() => undefined}
            onChangeProject={changeProject}
            onStopSession={() => void today.refresh()}
            onOpenDashboard={() => undefined}
          />
        </div>
        {phase?.burst && <span className="onb-burst" aria-hidden="true" style={tip ? { left: tip.x, top: tip.y } : undefined} />}
      </div>
      {folded && (
        <span ref={widget} className="onb-timer__widget" aria-hidden="true" inert>
          <LessonWidget
            lit
            pillName={lessonProject?.name ?? 'your work'}
            pillColour={lessonProject?.color ?? '#C77D4C'}
            pillTime={formatLength(view.seconds)}
            toast={null}
            expanded={false}
            running
            scale={WIDGET_SCALE}
            onTool={() => undefined}
          />
        </span>
      )}
      {placed && placed.coach.kind === 'pointer' && (
        <p className={`onb-coach${placed.flip ? ' onb-coach--flip' : ''}`} role="status" style={{ left: placed.x, top: placed.y }}>
          {placed.coach.text}
        </p>
      )}
      {placed && placed.coach.kind === 'card' && (
        <div className={`onb-coach-card onb-coach-card--${placed.side}`} role="status" style={{ left: placed.x, top: placed.y }}>
          <p>{placed.coach.text}</p>
          <button type="button" onClick={() => raise('got-it')}>
            Got it
          </button>
        </div>
      )}
      {view.external && <TakeOver intent={{ projectId: answers.projectId ?? t.activeProject?.id ?? null }} onNote={setNote} onLit={light} />}
      {note && (
        <p className="onb-timer__note" role="status">
          {note}
        </p>
      )}
    </div>
  );
}
