// One body and stage per step.
import type { StepId } from '../model/journeyConstants';
import { frustrationsStep, helpStep, nameStep, plannerStep, sourceStep, trackerStep, workStep } from './AboutYouSteps';
import { shortcutStep, switchStep, timerStep, widgetStep } from './LessonSteps';
import { privacyStep, projectStep, scheduleStep, workspaceStep } from './SetUpSteps';
import { ScreenRecordingStep } from './ScreenRecordingStep';
import { recapStep, savingsStep } from './TimeSteps';
import type { StepProps, StepRender } from './stepTypes';

const macStep = ({ skip }: StepProps): StepRender => ({ body: <ScreenRecordingStep onSkip={skip} /> });

const STEPS: Record<StepId, (p: StepProps) => StepRender> = {
  name: nameStep,
  source: sourceStep,
  help: helpStep,
  work: workStep,
  tracker: trackerStep,
  planner: plannerStep,
  frustrations: frustrationsStep,
  privacy: privacyStep,
  schedule: scheduleStep,
  workspace: workspaceStep,
  project: projectStep,
  mac: macStep,
  timer: timerStep,
  switch: switchStep,
  widget: widgetStep,
  shortcut: shortcutStep,
  recap: recapStep,
  savings: savingsStep,
};

export const renderStep = (props: StepProps): StepRender => STEPS[props.step](props);
