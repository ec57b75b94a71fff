// The widget lesson: the candle widget, enlarged, to hover, switch projects on
// and tour. Only the stop button acts on tracking (the practice); the rest of
// the widget answers in its own view.
import { useEffect, useRef, useState } from 'react';
import { useTimeTracking } from '../../tracker/trackingContext';
import { userMessage } from '../journey/journeyErrors';
import type { JourneyAnswers } from '../model/journeyAnswers';
import { useLessons, usePracticeView } from '../steps/practiceContext';
import { ProjectMenu } from '../../widget/widgetParts';
import { LessonWidget, type WidgetTool } from './LessonWidget';
import { formatLength } from '../recap/recapDay';
import { PRACTICE_FAILED, usePracticeOp } from './PracticeControls';
import { useLessonToast } from './useLessonToast';
import { CHECKINS_MINUTES, DONE_LINE, EXAMPLE_PROJECT, TOUR, TOUR_STEP_MS, WIDGET_SCALE, journeyMenuProject, raiseWidget, widgetCoach, type MenuProject, type WidgetEvent } from './widgetTour';
import './lessons.css';

export interface WidgetLessonProps {
  answers: JourneyAnswers;
  update: (patch: (a: JourneyAnswers) => JourneyAnswers) => void;
  checkpoint: () => void;
}

export function WidgetLesson({ answers, update, checkpoint }: WidgetLessonProps) {
  const { practice, afterPractice } = useLessons();
  const view = usePracticeView();
  const t = useTimeTracking();
  const level = answers.lesson.widget;
  const [menu, setMenu] = useState(false);
  const [hover, setHover] = useState(false);
  const [shown, setShown] = useState<MenuProject | null>(null);
  const [onBreak, setOnBreak] = useState(false);
  const [checkins, setCheckins] = useState(true);
  const [highlight, setHighlight] = useState<WidgetTool | null>(null);
  const { text: toast, show } = useLessonToast();
  const [note, setNote] = useState<string | null>(null);
  const run = usePracticeOp(setNote);

  const raise = (event: WidgetEvent) => {
    if (raiseWidget(level, event) === level) return;
    update((a) => ({ ...a, lesson: { ...a.lesson, widget: Math.max(a.lesson.widget, raiseWidget(a.lesson.widget, event)) } }));
    checkpoint();
  };
  const raiseRef = useRef(raise);
  raiseRef.current = raise;

  // The tour: each button in turn, then the widget says what it is.
  useEffect(() => {
    if (level !== 2) return;
    const timers = TOUR.map((tool, i) => setTimeout(() => setHighlight(tool), i * TOUR_STEP_MS));
    timers.push(
      setTimeout(() => {
        setHighlight(null);
        raiseRef.current('tour-done');
        show(DONE_LINE);
      }, TOUR.length * TOUR_STEP_MS),
    );
    return () => timers.forEach(clearTimeout);
  }, [level, show]);

  const journey = journeyMenuProject(t.projects, { running: view.running ? (t.currentEntry?.project_id ?? null) : null, answer: answers.projectId, active: t.activeProject?.id ?? null });
  const current = shown ?? journey;

  const pick = async (project: MenuProject) => {
    setMenu(false);
    if (view.external) {
      show('Another session is running. I leave it alone.');
    } else if (!view.running) {
      try {
        await practice.start({ projectId: answers.projectId });
        afterPractice();
      } catch (err) {
        show(userMessage(err, 'Couldn’t start the practice'));
        return;
      }
    }
    setShown(project);
    if (!view.external) show(`Now on ${project.name}`);
    raise('project-picked');
  };

  const onTool = (tool: WidgetTool) => {
    if (tool === 'break') setOnBreak((b) => !b);
    else if (tool === 'panel') show('Opens the full tracking panel');
    else if (view.running) run(() => practice.stop(), PRACTICE_FAILED.stop);
    else run(() => practice.start({ projectId: answers.projectId }), PRACTICE_FAILED.start);
  };

  const coach = widgetCoach(level, menu);
  // The widget's own menu; its check-in switch here only changes the view.
  const menuProjects: MenuProject[] = [journey, EXAMPLE_PROJECT];
  const menuNode = menu ? (
    <ProjectMenu projects={menuProjects} tracking={view.running} onBreak={onBreak} activeId={current.id}
      onPick={(id) => {
        const project = menuProjects.find((p) => p.id === id);
        if (project) void pick(project);
      }}
      checkin={{ on: checkins, minutes: CHECKINS_MINUTES, onToggle: () => setCheckins((c) => !c) }} />
  ) : undefined;

  return (
    <div className="onb-widget-lesson">
      {coach && (
        <p className="onb-coach onb-coach--inline" role="status">
          {coach}
        </p>
      )}
      <LessonWidget
        lit={view.running && !onBreak}
        pillName={onBreak ? 'Break' : view.running ? current.name : 'Not tracking'}
        pillColour={onBreak ? 'var(--mini-break)' : current.color}
        pillTime={view.running ? formatLength(view.seconds) : null}
        toast={toast}
        menu={menuNode}
        expanded={hover || menu || level >= 2}
        running={view.running}
        onBreak={onBreak}
        highlight={highlight}
        scale={WIDGET_SCALE}
        busy={view.busy}
        onHover={() => {
          setHover(true);
          raise('hovered');
        }}
        onPill={() => {
          setMenu((m) => !m);
          raise('menu-opened');
        }}
        onTool={onTool}
      />
      {level >= 3 && <p className="onb-widget-lesson__done">{DONE_LINE}</p>}
      {note && <p role="status">{note}</p>}
    </div>
  );
}
