// The journey's moves over the step table: which steps are visible, what each
// step checks, and how forward, back, jump and resume find the next step.
import { projectNameLengthProblem } from '../../kit/services/projectName';
import {
  BILLING_MINDED_STYLES,
  JOURNEY_STEPS,
  PRACTICE_SECONDS,
  PRIVACY_POLICY_VERSION,
  stepInfo,
  WORTH,
  type Platform,
  type StepId,
} from './journeyConstants';
import { defaultWorkspaceName, minutesOf, rateNumber, type Billing, type JourneyAnswers } from './journeyAnswers';
import { worthChips } from './currency';

export function visibleSteps(a: JourneyAnswers, platform: Platform): StepId[] {
  return JOURNEY_STEPS.filter((s) => {
    if (s.id === 'name') return a.askName;
    if (s.id === 'planner') return a.intents.includes('planning');
    if (s.id === 'mac') return platform === 'macos';
    return true;
  }).map((s) => s.id);
}

export function suggestedBilling(a: JourneyAnswers): Billing {
  return a.intents.includes('billing') || BILLING_MINDED_STYLES.includes(a.style) || a.frustrations.includes('billing') ? 'hourly' : 'none';
}

export const effectiveBilling = (a: JourneyAnswers): Billing => a.billing || suggestedBilling(a);

export interface StepCheck {
  ok: boolean;
  error?: string;
  fix?: StepId;
}

const pass: StepCheck = { ok: true };
const fail = (error: string, fix?: StepId): StepCheck => ({ ok: false, error, ...(fix ? { fix } : {}) });
const positive = (rate: string) => {
  const n = rateNumber(rate);
  return n !== null && n > 0;
};

export const practised = (a: JourneyAnswers) => a.lesson.lit || a.practiceSeconds > 0;

export function validateStep(stepId: StepId, a: JourneyAnswers): StepCheck {
  switch (stepId) {
    case 'name':
      return a.firstName.trim() ? pass : fail('Enter your first name.');
    case 'source':
      return a.source ? pass : fail('Choose where you heard about Vantory.');
    case 'help':
      return a.intents.length > 0 ? pass : fail('Choose at least one thing you would like help with.');
    case 'work':
      return a.role && a.style ? pass : fail('Choose your role and how you work.');
    case 'tracker':
      return a.tracker ? pass : fail('Choose your current tool, or Nothing yet.');
    case 'privacy':
      return a.consent && a.consentVersion === PRIVACY_POLICY_VERSION && a.privacy
        ? pass
        : fail('Choose your privacy preference and accept the collection notice.');
    case 'schedule': {
      const s = minutesOf(a.start);
      const e = minutesOf(a.end);
      return a.days.length > 0 && s !== null && e !== null && e > s ? pass : fail('Choose working days and an end time after the start.');
    }
    case 'workspace':
      return a.workspaceName.trim() ? pass : fail('Give your workspace a name.');
    case 'project': {
      if (!a.project.trim()) return fail('Give your project a name.');
      const long = projectNameLengthProblem(a.project);
      if (long) return fail(long);
      const billing = effectiveBilling(a);
      if (billing === 'fixed' && !positive(a.rate)) return fail('Add the project’s price, or choose another billing method.');
      if (billing === 'hourly' && !positive(a.rate)) return fail('Add your hourly rate, or choose another billing method.');
      return pass;
    }
    case 'recap':
      return practised(a) ? pass : fail(`Do the ${PRACTICE_SECONDS}-second practice first. This step shows your own time.`, 'timer');
    case 'shortcut':
      return a.lesson.shortcutDone ? pass : fail('Try the full shortcut to confirm it, or choose Skip for now.');
    default:
      return pass;
  }
}

export function leaveAdjust(stepId: StepId, a: JourneyAnswers): JourneyAnswers {
  if (stepId === 'workspace' && !a.workspaceType) return { ...a, workspaceType: 'personal' };
  if (stepId === 'project' && !a.billing) {
    const billing = suggestedBilling(a);
    return { ...a, billing, rate: billing === 'none' ? '' : a.rate };
  }
  return a;
}

export function enterAdjust(stepId: StepId, a: JourneyAnswers): JourneyAnswers {
  if (stepId === 'workspace' && !a.workspaceName.trim()) return { ...a, workspaceName: defaultWorkspaceName(a.firstName) };
  if (stepId === 'savings' && !a.worthSet) {
    const rate = rateNumber(a.rate);
    if (effectiveBilling(a) === 'hourly' && rate !== null && rate > 0 && rate <= WORTH.max) return { ...a, worth: rate };
    const chips = worthChips(a.currency);
    if (!chips.includes(a.worth)) return { ...a, worth: chips[1] };
  }
  return a;
}

const order = (id: StepId) => JOURNEY_STEPS.findIndex((s) => s.id === id);

/** The first visible step at or after `id` in the table (strictly after when `strict`). */
function visibleFrom(id: StepId, visible: StepId[], strict: boolean): StepId | null {
  const at = order(id);
  return visible.find((v) => (strict ? order(v) > at : order(v) >= at)) ?? null;
}

export type Advance = { ok: false; error: string; fix?: StepId } | { ok: true; next: StepId | null; answers: JourneyAnswers };

export function advanceJourney(stepId: StepId, a: JourneyAnswers, platform: Platform, skip = false): Advance {
  if (!(skip && stepInfo(stepId).optional)) {
    const check = validateStep(stepId, a);
    if (!check.ok) return { ok: false, error: check.error!, ...(check.fix ? { fix: check.fix } : {}) };
  }
  const left = leaveAdjust(stepId, a);
  const next = visibleFrom(stepId, visibleSteps(left, platform), true);
  return { ok: true, next, answers: next ? enterAdjust(next, left) : left };
}

export function stepBack(stepId: StepId, a: JourneyAnswers, platform: Platform): { step: StepId; answers: JourneyAnswers } | null {
  const at = order(stepId);
  const before = visibleSteps(a, platform).filter((v) => order(v) < at);
  const prev = before[before.length - 1];
  return prev ? { step: prev, answers: enterAdjust(prev, a) } : null;
}

export function jumpToStep(from: StepId, to: StepId, a: JourneyAnswers, platform: Platform): { step: StepId; answers: JourneyAnswers } {
  if (!visibleSteps(a, platform).includes(to)) return { step: from, answers: a };
  return { step: to, answers: enterAdjust(to, a) };
}

export function firstBlockingStep(a: JourneyAnswers, platform: Platform): StepId | null {
  return visibleSteps(a, platform).find((id) => !stepInfo(id).optional && !validateStep(id, a).ok) ?? null;
}

export function resumeStep(stepId: StepId, a: JourneyAnswers, platform: Platform): StepId {
  const visible = visibleSteps(a, platform);
  const placed = visibleFrom(stepId, visible, false) ?? visible[visible.length - 1];
  const blocking = firstBlockingStep(a, platform);
  return blocking && order(blocking) < order(placed) ? blocking : placed;
}

export interface StepView {
  layout: 'flow' | 'tutorial' | 'center';
  phase: number;
  title: string;
  emphasis: string;
  subtitle: string | null;
  nextLabel: string;
  footerNote: string | null;
  canSkip: boolean;
  canBack: boolean;
}

const NOTE_STEPS: StepId[] = ['help', 'work', 'privacy', 'schedule', 'workspace', 'project'];

export function stepView(stepId: StepId, a: JourneyAnswers, platform: Platform): StepView {
  const info = stepInfo(stepId);
  const visible = visibleSteps(a, platform);
  const last = visible[visible.length - 1] === stepId;
  let { title, emphasis } = info;
  if (stepId === 'source') {
    const name = a.firstName.trim();
    [title, emphasis] = name ? ['Welcome,', `${name}.`] : ['Welcome to', 'Vantory.'];
  }
  return {
    layout: info.layout,
    phase: Math.min(4, Math.max(0, info.phase)),
    title,
    emphasis,
    subtitle: info.subtitle,
    nextLabel: stepId === 'privacy' ? 'Agree and continue' : info.lesson ? 'Next lesson' : last ? 'Open my day' : 'Continue',
    footerNote: NOTE_STEPS.includes(stepId) ? 'Make it yours. Change it later.' : null,
    canSkip: info.optional,
    canBack: stepBack(stepId, a, platform) !== null,
  };
}
