// The onboarding screen ids: the catalogue, older ids that name the same
// screen, and where archived screens now lead.
export const ONBOARDING_SCREENS: readonly { id: string; label: string }[] = [
  { id: 'onboarding-v3', label: '0.3 - V3.3 guided setup' },
  { id: 'hook-0-0', label: '0.0 - Welcome (account fork)' },
  { id: 'cloud-account-0-1', label: '0.1 - Cloud Account Creation' },
  { id: 'authentication-0-0', label: '0.2 - Returning Sign In' },
  { id: 'profile-2-1', label: '2.1 - Personal Profile' },
  { id: 'account-type-2-1a', label: '2.1a - Account Type' },
  { id: 'team-setup-2-1b', label: '2.1b - Team Setup' },
  { id: 'tracking-exp-2-2', label: '2.2 - Time Tracking Experience' },
  { id: 'work-hours-3-1', label: '3.1 - Daily Work Hours (archived)' },
  { id: 'meeting-time-3-2', label: '3.2 - Meeting Time (archived)' },
  { id: 'energy-peaks-3-3', label: '3.3 - Energy Peaks' },
  { id: 'work-desc-4-1', label: '4.1 - Work Description (archived)' },
  { id: 'struggle-4-2', label: '4.2 - Biggest Struggle' },
  { id: 'distraction-4-3', label: '4.3 - Distraction Frequency (archived)' },
  { id: 'work-location-4-4', label: '4.4 - Work Location' },
  { id: 'motivators-5-1', label: '5.1 - Work Motivators' },
  { id: 'completion-5-2', label: '5.2 - Task Completion Rate (archived)' },
  { id: 'salary-6-1', label: '6.1 - Salary Input (Optional)' },
  { id: 'loading-7-0', label: '7.0 - Loading Analysis (archived)' },
  { id: 'insights-7-0a', label: '7.0a - Positive Insights (archived)' },
  { id: 'transition-7-0b', label: '7.0b - Transition (archived)' },
  { id: 'reality-bomb-8-1', label: '8.1 - Reality Bomb 1' },
  { id: 'reality-bomb-8-2', label: '8.2 - Reality Bomb 2' },
  { id: 'reality-bomb-8-3', label: '8.3 - Reality Bomb 3 (archived)' },
  { id: 'reality-truth-9-1', label: '9.1 - Reality Truths (archived)' },
  { id: 'fix-intro-10-0', label: '10.0 - Fix Introduction (archived)' },
  { id: 'areas-explore-10-1', label: '10.1 - Areas to Explore (archived)' },
  { id: 'seven-day-plan-10-2', label: '10.2 - 7-Day Plan (archived)' },
  { id: 'project-11-2', label: '11.2 - Create Project' },
  { id: 'schedule-11-3', label: '11.3 - Work Schedule' },
  { id: 'privacy-11-4', label: '11.4 - Privacy Notice' },
  { id: 'permissions-11-5', label: '11.5 - Permissions' },
  { id: 'tracking', label: 'Tracking Popup' },
];

export const ACCOUNT_SCREENS: readonly string[] = ['hook-0-0', 'cloud-account-0-1', 'authentication-0-0'];

const SAME_SCREEN: Record<string, string> = {
  'hook-1-0': 'hook-0-0',
  'hook1-1-0': 'hook-0-0',
  'account-0-1': 'cloud-account-0-1',
  'cloud-creation-0-1': 'cloud-account-0-1',
  'cloud-account-creation-0-1': 'cloud-account-0-1',
  'reality-truth-9-2': 'reality-truth-9-1',
  'reality-truth-9-3': 'reality-truth-9-1',
  'notifications-11-1': 'project-11-2',
};

const ARCHIVED: Record<string, string> = {
  'work-hours-3-1': 'energy-peaks-3-3',
  'meeting-time-3-2': 'energy-peaks-3-3',
  'work-desc-4-1': 'struggle-4-2',
  'distraction-4-3': 'work-location-4-4',
  'completion-5-2': 'schedule-11-3',
  'loading-7-0': 'reality-bomb-8-1',
  'insights-7-0a': 'reality-bomb-8-1',
  'transition-7-0b': 'reality-bomb-8-1',
  'reality-bomb-8-3': 'project-11-2',
  'reality-truth-9-1': 'project-11-2',
  'fix-intro-10-0': 'project-11-2',
  'areas-explore-10-1': 'project-11-2',
  'seven-day-plan-10-2': 'project-11-2',
};

const KNOWN = new Set(ONBOARDING_SCREENS.map((s) => s.id));

/** The catalogue's id for a saved id (older names mapped), or null. */
export function normalizeScreenId(id: string | null | undefined): string | null {
  if (!id) return null;
  const mapped = SAME_SCREEN[id] ?? id;
  return KNOWN.has(mapped) ? mapped : null;
}

/** Where an archived screen now leads; other ids stay as they are. */
export function replacementScreen(id: string): string {
  return ARCHIVED[id] ?? id;
}

export const isAccountScreen = (id: string | null | undefined) => Boolean(id && ACCOUNT_SCREENS.includes(id));

/**
 * Whether the re-consent screen is due: the gates are on and the consent check
 * answered that the current version is not agreed. A failed read arrives here
 * as `true`, so a damaged record never brings the screen up.
 */
export const needsReconsent = (gatesEnabled: boolean, consentAnswer: boolean): boolean => gatesEnabled && consentAnswer === false;
