// The saved journey: reading a stored snapshot (this version or the earlier
// one) back into a journey that can resume.
import { DEFAULT_COLOR, isStepId, JOURNEY_VERSION, ROLES, SOURCES, TRACKERS, WORK_STYLES, type Platform, type StepId } from './journeyConstants';
import { isPlaceholderName } from '../firstNameFromAccount';
import { normalizeOnboardingAnswers, type JourneyAnswers, type JourneyOptions } from './journeyAnswers';
import { resumeStep, visibleSteps } from './moves';
import { parseStoredJson } from '../../kit/services/storedJson';

export interface JourneySnapshot {
  version: number;
  step: StepId;
  answers: JourneyAnswers;
}

type Raw = Record<string, unknown>;
const isObject = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);
const text = (v: unknown) => (typeof v === 'string' ? v : '');
const lower = (v: unknown) => text(v).trim().toLowerCase();
const cut = (s: string, n: number) => Array.from(s).slice(0, n).join('');

const platformOf = (o: JourneyOptions): Platform => o.platform ?? 'unknown';

export function freshJourney(options: JourneyOptions): JourneySnapshot {
  const answers = normalizeOnboardingAnswers({}, options);
  return { version: JOURNEY_VERSION, step: visibleSteps(answers, platformOf(options))[0], answers };
}

/** A JSON text or an object of a stored snapshot, or null when it holds none. */
export function parseSnapshotValue(raw: unknown): Raw | null {
  const value = parseStoredJson(raw);
  return isObject(value) && isObject(value.answers) ? value : null;
}

export const V3_ROLE: Record<string, string> = {
  'software & engineering': 'Software / engineering',
  'software / engineering': 'Software / engineering',
  design: 'Design',
  product: 'Product',
  marketing: 'Marketing',
  'writing & content': 'Writing / content',
  'writing / content': 'Writing / content',
  consulting: 'Sales / consulting',
  'sales / consulting': 'Sales / consulting',
  creator: 'Creator',
  operations: 'Something else',
  'something else': 'Something else',
  other: 'Something else',
};
export const V3_STYLE: Record<string, string> = {
  'as a freelancer': 'Freelancer',
  freelancer: 'Freelancer',
  'with a team': 'Employee',
  employee: 'Employee',
  'running a business': 'Founder',
  founder: 'Founder',
  'as a student': 'Student',
  student: 'Student',
  studying: 'Student',
  'agency / studio owner': 'Agency / studio owner',
};
export const V3_TOOL: Record<string, string> = {
  'not yet': 'nothing',
  'notes or a spreadsheet': 'googlesheets',
  'toggl track': 'toggltrack',
  clockify: 'clockify',
  rescuetime: 'rescuetime',
  'another tool': 'other',
};
export const V3_FRICTION: Record<string, string> = {
  switching: 'focus',
  'staying-focused': 'focus',
  overwork: 'overwork',
  overworking: 'overwork',
  visibility: 'visibility',
  'losing-track': 'visibility',
  estimates: 'billing',
  procrastination: 'procrastination',
};
const V3_SOURCE: Record<string, [string, string]> = {
  friend: ['friend', ''],
  search: ['google', ''],
  youtube: ['youtube', ''],
  social: ['other', 'Social media'],
  community: ['other', 'A community'],
  other: ['other', ''],
};
const V3_INTENT: Record<string, string> = { time: 'time', focus: 'focus', billing: 'billing', balance: 'focus' };
const V3_STEP: Record<string, StepId> = {
  source: 'source',
  intent: 'help',
  work: 'work',
  tools: 'tracker',
  permissions: 'privacy',
  project: 'project',
  rhythm: 'schedule',
  day: 'schedule',
  practice: 'timer',
  ready: 'recap',
};

export function migrateV3Answers(v3: Raw): Raw {
  const out: Raw = {};
  const name = text(v3.name).trim().split(/\s+/)[0] ?? '';
  if (name) out.firstName = cut(name, 60);
  const src = V3_SOURCE[lower(v3.source)];
  if (src) {
    out.source = src[0];
    const stored = cut(text(v3.channel).trim(), 120);
    out.channel = stored || src[1];
  }
  const intent = V3_INTENT[lower(v3.intent)];
  if (intent) out.intents = [intent];
  const role = V3_ROLE[lower(v3.role)];
  if (role) out.role = role;
  const style = V3_STYLE[lower(v3.workStyle)] ?? V3_STYLE[lower(v3.role)];
  if (style) out.style = style;
  const tool = V3_TOOL[lower(v3.tool)];
  if (tool) out.tracker = tool;
  const friction = V3_FRICTION[lower(v3.friction)];
  if (friction) out.frustrations = [friction];
  if (typeof v3.workspace === 'string') out.workspaceName = v3.workspace === 'My workspace' ? '' : cut(v3.workspace, 60);
  const carried: [string, string][] = [
    ['projectName', 'project'],
    ['projectId', 'projectId'],
    ['consent', 'consent'],
    ['consentVersion', 'consentVersion'],
    ['days', 'days'],
    ['start', 'start'],
    ['end', 'end'],
    ['rate', 'rate'],
    ['practiceSeconds', 'practiceSeconds'],
  ];
  for (const [from, to] of carried) if (from in v3) out[to] = v3[from];
  if (typeof v3.projectColor === 'string') out.color = v3.projectColor.toLowerCase() === '#55c795' ? DEFAULT_COLOR : v3.projectColor;
  if (v3.billingMethod === 'hourly') out.billing = 'hourly';
  else if (v3.billingMethod === 'none' && typeof v3.projectId === 'string' && v3.projectId) out.billing = 'none';
  else out.billing = '';
  return out;
}

/** The saved journey read back, resumed at the step it may resume at. */
export function loadJourneySnapshot(raw: unknown, options: JourneyOptions): JourneySnapshot {
  const platform = platformOf(options);
  const value = parseSnapshotValue(raw);
  if (!value) return freshJourney(options);
  let answers: JourneyAnswers;
  let step: StepId | null;
  if (value.version === JOURNEY_VERSION) {
    answers = normalizeOnboardingAnswers(value.answers, options);
    step = isStepId(value.step) ? value.step : null;
  } else if (value.version === 3) {
    const mapped = migrateV3Answers(value.answers as Raw);
    const local = options.email?.includes('@') ? options.email.slice(0, options.email.indexOf('@')) : '';
    const storedName = text((value.answers as Raw).name).trim();
    if (isPlaceholderName(storedName) || (local && storedName === local)) delete mapped.firstName;
    answers = normalizeOnboardingAnswers(mapped, options);
    step = V3_STEP[text(value.step)] ?? null;
  } else {
    return freshJourney(options);
  }
  const start = step ?? visibleSteps(answers, platform)[0];
  return { version: JOURNEY_VERSION, step: resumeStep(start, answers, platform), answers };
}

export { ROLES, SOURCES, TRACKERS, WORK_STYLES };
