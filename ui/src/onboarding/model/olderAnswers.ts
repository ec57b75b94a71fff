// The older per-question answers record (olderRecord.ts) and the journey answers
// it implies when no saved journey exists.
import { FRUSTRATIONS, INTENTS, ROLES, SOURCES, TRACKERS, WORK_STYLES } from './journeyConstants';
import { normalizeOnboardingAnswers, type JourneyAnswers, type JourneyOptions } from './journeyAnswers';
import type { OnboardingData } from './olderRecord';
import { V3_FRICTION, V3_ROLE, V3_STYLE, V3_TOOL } from './snapshot';

export * from './olderRecord';

type Raw = Record<string, unknown>;

/** "9:00 AM" style times as 24-hour "09:00"; other text unchanged. */
function to24Hour(t: string): string {
  const m = /^(\d{1,2}):(\d{2})\s*([AaPp][Mm])$/.exec(t.trim());
  if (!m) return t;
  let h = Number(m[1]);
  if (h < 1 || h > 12) return t;
  if (m[3].toLowerCase() === 'pm' && h !== 12) h += 12;
  if (m[3].toLowerCase() === 'am' && h === 12) h = 0;
  return `${String(h).padStart(2, '0')}:${m[2]}`;
}

export function answersFromOnboardingData(data: Partial<OnboardingData> | null | undefined, options: JourneyOptions): JourneyAnswers {
  const d = data ?? {};
  const raw: Raw = {};
  const profile = d.personalProfile;
  if (profile) {
    const ref = profile.referral.trim();
    const source = SOURCES.find((s) => s.id === ref || s.label === ref);
    if (source) raw.source = source.id;
    else if (ref === 'search') raw.source = 'google';
    else if (ref === 'social' || ref === 'community') Object.assign(raw, { source: 'other', channel: ref === 'social' ? 'Social media' : 'A community' });
    else if (ref) Object.assign(raw, { source: 'other', channel: ref.slice(0, 120) });
    const occ = profile.occupation.trim().toLowerCase();
    raw.role = ROLES.find((r) => r.toLowerCase() === occ) ?? V3_ROLE[occ];
    const exp = profile.experience.trim().toLowerCase();
    raw.style = WORK_STYLES.find((s) => s.toLowerCase() === exp) ?? V3_STYLE[exp] ?? V3_STYLE[occ];
  }
  const exp = d.timeTrackingExperience?.trim();
  if (exp) {
    const lowerExp = exp.toLowerCase();
    if (TRACKERS.some((t) => t.id === exp)) raw.tracker = exp;
    else if (V3_TOOL[lowerExp]) raw.tracker = V3_TOOL[lowerExp];
    else if (exp === 'never-tried') raw.tracker = 'nothing';
    else if (exp === 'messy') Object.assign(raw, { tracker: 'other', reason: 'Too messy' });
    else if (exp === 'not-helpful') Object.assign(raw, { tracker: 'other', reason: 'Didn’t help me improve' });
  }
  if (d.workMotivators) raw.intents = d.workMotivators.map((m) => (m === 'balance' ? 'focus' : m)).filter((m) => INTENTS.some((i) => i.id === m));
  if (d.biggestStruggle) raw.frustrations = d.biggestStruggle.map((s) => V3_FRICTION[s] ?? s).filter((s) => FRUSTRATIONS.some((f) => f.id === s));
  if (d.teamSetup) raw.workspaceName = d.teamSetup.teamName === 'My workspace' ? '' : d.teamSetup.teamName;
  if (d.accountType === 'team' || d.accountType === 'organization') raw.workspaceType = 'team';
  const sched = d.workSchedule;
  if (sched && sched.selectedDays.length > 0) Object.assign(raw, { days: sched.selectedDays, start: to24Hour(sched.startTime), end: to24Hour(sched.endTime) });
  const first = d.projects?.[0];
  if (first) Object.assign(raw, { project: first.name, color: first.color, billing: first.billingMethod, rate: first.rate });
  return normalizeOnboardingAnswers(raw, options);
}
