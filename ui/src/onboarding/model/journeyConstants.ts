// The fixed values of the onboarding journey: versions, keys, defaults and the
// step table. Everything here is data; the rules live beside it in model/.
import type { Platform } from '../../kit/services/platform';

export { PRIVACY_POLICY_VERSION, CONSENT_TEXT_DIGEST } from '../consent/privacyNotice';

export const JOURNEY_SNAPSHOT_KEY = 'onboarding-v3';
export const JOURNEY_PRACTICE_KEY = 'onboarding-v3:practice';
export const JOURNEY_VERSION = 4;
export const PRACTICE_SECONDS = 15;

export const DEFAULT_START = '09:00';
export const DEFAULT_END = '17:00';
export const DEFAULT_PROJECT = 'Personal Projects';
export const DEFAULT_COLOR = '#51D982';
export const PROJECT_COLORS = ['#C77D4C', '#D9A566', '#51D982', '#4C93FF', '#F5B73B', '#EF4C45'] as const;

export const TIME_GRID = { step: 15, first: 0, last: 1425 } as const;
export const SLIPPING = { min: 0, max: 180, step: 5, initial: 60 } as const;
export const WORTH = { initial: 30, max: 1_000_000 } as const;
export const MAX_PRACTICE_SECONDS = 86_400;

/** Team features are off in this build: the team intent is hidden. */
export const TEAM_FEATURES_ENABLED = false;

export const JOURNEY_PHASES = ['Get started', 'Permissions', 'Set up', 'Learn', 'Your time'] as const;

export type StepId =
  | 'name'
  | 'source'
  | 'help'
  | 'work'
  | 'tracker'
  | 'planner'
  | 'frustrations'
  | 'privacy'
  | 'schedule'
  | 'workspace'
  | 'project'
  | 'mac'
  | 'timer'
  | 'switch'
  | 'widget'
  | 'shortcut'
  | 'recap'
  | 'savings';

export type StepLayout = 'flow' | 'tutorial' | 'center';

export interface JourneyStep {
  id: StepId;
  phase: number;
  title: string;
  emphasis: string;
  subtitle: string | null;
  layout: StepLayout;
  optional: boolean;
  lesson: boolean;
}

const step = (
  id: StepId,
  phase: number,
  title: string,
  emphasis: string,
  subtitle: string | null,
  layout: StepLayout,
  flags: { optional?: boolean; lesson?: boolean } = {},
): JourneyStep => ({ id, phase, title, emphasis, subtitle, layout, optional: !!flags.optional, lesson: !!flags.lesson });

export const JOURNEY_STEPS: readonly JourneyStep[] = [
  step('name', 0, 'What should we', 'call you?', null, 'flow'),
  step('source', 0, 'Welcome,', '', 'How did you find me?', 'flow'),
  step('help', 0, 'How can I', 'help?', 'Pick everything that sounds like you.', 'flow'),
  step('work', 0, 'Made for your', 'work.', 'What do you do, and how do you work?', 'flow'),
  step('tracker', 0, 'What feels', 'familiar?', 'How do you track your time today?', 'flow'),
  step('planner', 0, 'How do you', 'plan?', 'Planning arrives later. Your answer helps shape it.', 'flow', { optional: true }),
  step('frustrations', 0, 'Make a little', 'space.', 'What gets in the way of a good workday?', 'flow', { optional: true }),
  step('privacy', 1, 'Your work. Your', 'boundaries.', 'Here’s what I see, and what stays yours.', 'flow'),
  step('schedule', 2, 'A day that', 'fits.', 'When does your working day start and end?', 'flow'),
  step('workspace', 2, 'Your', 'workspace.', 'Everything you track lives here. Name it for yourself, or for your company.', 'flow'),
  step('project', 2, 'Your first', 'project.', 'Name it anything. You can add more projects any time.', 'flow'),
  step('mac', 3, 'A little help from', 'macOS.', 'For window titles, macOS asks for Screen Recording permission.', 'center', { optional: true }),
  step('timer', 3, 'Light your', 'candle.', 'Your first session, on the real tracking panel.', 'tutorial', { optional: true, lesson: true }),
  step('switch', 3, 'Go on. I’ll', 'follow.', 'Work anywhere for a few seconds. I’ll keep up.', 'tutorial', { optional: true, lesson: true }),
  step('widget', 3, 'Meet your', 'widget.', 'It stays on your desktop, whatever you work in.', 'tutorial', { optional: true, lesson: true }),
  step('shortcut', 3, 'One small', 'shortcut.', 'Start and stop from any app, without opening Vantory.', 'center', { optional: true }),
  step('recap', 4, 'Look at your', 'day.', 'The same timeline your dashboard shows.', 'center'),
  step('savings', 4, 'More time for', 'you.', 'How much time slips away on a typical day?', 'center'),
];

export const STEP_IDS: readonly StepId[] = JOURNEY_STEPS.map((s) => s.id);
export const isStepId = (value: unknown): value is StepId => typeof value === 'string' && (STEP_IDS as readonly string[]).includes(value);
export const stepInfo = (id: StepId): JourneyStep => JOURNEY_STEPS.find((s) => s.id === id)!;

export type { Platform };

export interface Choice {
  id: string;
  label: string;
  icon?: string;
  tone?: 'good' | 'info' | 'warn' | 'muted' | 'accent';
  note?: string;
  soon?: boolean;
}

export const SOURCES: readonly Choice[] = [
  { id: 'friend', label: 'A friend', icon: 'users', tone: 'good' },
  { id: 'google', label: 'Google' },
  { id: 'youtube', label: 'YouTube' },
  { id: 'tiktok', label: 'TikTok' },
  { id: 'instagram', label: 'Instagram' },
  { id: 'linkedin', label: 'LinkedIn' },
  { id: 'x', label: 'X' },
  { id: 'reddit', label: 'Reddit' },
  { id: 'producthunt', label: 'Product Hunt' },
  { id: 'ai', label: 'An AI chat', icon: 'message-circle', tone: 'info' },
  { id: 'newsletter', label: 'A newsletter', icon: 'mail', tone: 'warn' },
  { id: 'other', label: 'Somewhere else', icon: 'ellipsis', tone: 'muted' },
];
/** Sources that ask which channel. */
export const CHANNEL_SOURCES = ['youtube', 'tiktok', 'instagram', 'ai', 'newsletter', 'other'];

export const INTENTS: readonly Choice[] = [
  { id: 'time', label: 'See where time goes', icon: 'clock' },
  { id: 'focus', label: 'Focus and rest on time', icon: 'target' },
  { id: 'billing', label: 'Keep client hours clear', icon: 'briefcase' },
  { id: 'planning', label: 'Plan my work', icon: 'calendar', soon: true },
  { id: 'team', label: 'Work with my team', icon: 'users', soon: true },
];
export const visibleIntents = (): Choice[] => INTENTS.filter((i) => i.id !== 'team' || TEAM_FEATURES_ENABLED);

export const ROLES = [
  'Software / engineering',
  'Design',
  'Product',
  'Marketing',
  'Writing / content',
  'Sales / consulting',
  'Creator',
  'Something else',
] as const;
export const WORK_STYLES = ['Employee', 'Freelancer', 'Agency / studio owner', 'Founder', 'Student'] as const;
export const BILLING_MINDED_STYLES = ['Freelancer', 'Agency / studio owner'];

export const TRACKERS: readonly Choice[] = [
  { id: 'nothing', label: 'Nothing yet', icon: 'clock', tone: 'muted' },
  { id: 'toggltrack', label: 'Toggl Track' },
  { id: 'clockify', label: 'Clockify' },
  { id: 'harvest', label: 'Harvest' },
  { id: 'timedoctor', label: 'Time Doctor' },
  { id: 'hubstaff', label: 'Hubstaff' },
  { id: 'rescuetime', label: 'RescueTime' },
  { id: 'rize', label: 'Rize' },
  { id: 'googlesheets', label: 'Spreadsheet' },
  { id: 'other', label: 'Something else', icon: 'ellipsis', tone: 'muted' },
];
export const REASONS = ['Too manual', 'Too messy', 'Didn’t help me improve', 'Too expensive', 'Felt like surveillance', 'Just exploring'] as const;

export const PLANNERS: readonly Choice[] = [
  { id: 'trello', label: 'Trello' },
  { id: 'monday', label: 'Monday' },
  { id: 'asana', label: 'Asana' },
  { id: 'clickup', label: 'ClickUp' },
  { id: 'notion', label: 'Notion' },
  { id: 'jira', label: 'Jira' },
  { id: 'linear', label: 'Linear' },
  { id: 'todoist', label: 'Todoist' },
  { id: 'paper', label: 'Paper & notes', icon: 'file-text', tone: 'accent' },
  { id: 'nothing', label: 'Nothing yet', icon: 'minus', tone: 'muted' },
];

export const FRUSTRATIONS: readonly Choice[] = [
  { id: 'focus', label: 'Losing focus', icon: 'target' },
  { id: 'start', label: 'Forgetting to start', icon: 'play' },
  { id: 'overwork', label: 'Working without breaks', icon: 'coffee' },
  { id: 'visibility', label: 'Where did the day go?', icon: 'clock' },
  { id: 'billing', label: 'Proving my billable hours', icon: 'briefcase' },
  { id: 'procrastination', label: 'Putting things off', icon: 'timer' },
];

export const PRIVACY_CHOICES: readonly Choice[] = [
  { id: 'private', label: 'Keep it to myself', note: 'My hours sync only to my own account.', icon: 'lock-keyhole', tone: 'good' },
  { id: 'improve', label: 'Help improve Vantory', note: 'Share anonymous feature use and crash reports.', icon: 'chart', tone: 'info' },
];

export const BILLING_METHODS: readonly Choice[] = [
  { id: 'none', label: 'Non-billable', note: 'Track time without earnings.' },
  { id: 'hourly', label: 'Hourly rate', note: 'Earnings follow billable hours.' },
  { id: 'fixed', label: 'Fixed price', note: 'One flat price for the project.' },
];

export const DAYS = [
  { id: 'monday', label: 'Mon' },
  { id: 'tuesday', label: 'Tue' },
  { id: 'wednesday', label: 'Wed' },
  { id: 'thursday', label: 'Thu' },
  { id: 'friday', label: 'Fri' },
  { id: 'saturday', label: 'Sat' },
  { id: 'sunday', label: 'Sun' },
] as const;
export type DayId = (typeof DAYS)[number]['id'];
export const WEEKDAYS: DayId[] = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];
