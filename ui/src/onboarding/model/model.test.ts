// The onboarding model's edge cases, one table: each row computes a value and
// names what it must be.
import { describe, expect, it } from 'vitest';
import { firstNameFromAccount, normalizeOnboardingAnswers, initialAnswers, type JourneyAnswers } from './journeyAnswers';
import { currencyForLocale, currencySymbol, formatMoney } from './currency';
import { dailyGoalHours, monthlyGoalHours, telemetryFromPrivacy, weeklyGoalHours, workScheduleFromAnswers } from './goals';
import { advanceJourney, stepBack, stepView, validateStep, visibleSteps } from './moves';
import { loadJourneySnapshot } from './snapshot';
import { answersFromOnboardingData, onboardingDataFromResponses } from './olderAnswers';
import { needsReconsent, normalizeScreenId, replacementScreen } from '../screenCatalogue';
import { PRIVACY_POLICY_VERSION } from './journeyConstants';

const named = { firstName: 'Ada', platform: 'windows' as const, currency: 'EUR' };
const anon = { platform: 'windows' as const, currency: 'EUR' };
const answered = (patch: Partial<JourneyAnswers> = {}): JourneyAnswers => ({
  ...initialAnswers(named),
  source: 'friend',
  intents: ['time'],
  role: 'Design',
  style: 'Employee',
  tracker: 'nothing',
  privacy: 'private',
  consent: true,
  workspaceName: 'Ada’s workspace',
  lesson: { reveal: 4, lit: true, widget: 0, shortcutDone: false },
  ...patch,
});
const snap = (version: number, step: string, answers: unknown) => JSON.stringify({ version, step, answers });

const CASES: [string, () => unknown, unknown][] = [
  ['a saved journey that is not JSON resumes fresh at name', () => loadJourneySnapshot('{not json', anon).step, 'name'],
  ['a version 5 journey resumes fresh at source when a first name is known', () => loadJourneySnapshot(snap(5, 'recap', answered()), named).step, 'source'],
  ['a version 5 journey resumes with fresh answers', () => loadJourneySnapshot(snap(5, 'recap', answered()), named).answers.source, ''],
  [
    'a snapshot at planner without planning in the intents resumes at frustrations',
    () => loadJourneySnapshot(snap(4, 'planner', answered({ intents: ['time'] })), named).step,
    'frustrations',
  ],
  ['a snapshot at recap with a name but no source resumes at source', () => loadJourneySnapshot(snap(4, 'recap', answered({ source: '' })), named).step, 'source'],
  ['09:00–17:00 gives a daily goal of 8', () => dailyGoalHours({ start: '09:00', end: '17:00' }), 8],
  ['Monday to Friday 09:00–17:00 gives weekly 40', () => weeklyGoalHours(initialAnswers(named)), 40],
  ['Monday to Friday 09:00–17:00 gives monthly 160', () => monthlyGoalHours(initialAnswers(named)), 160],
  ['09:00–09:10 gives 0.5', () => dailyGoalHours({ start: '09:00', end: '09:10' }), 0.5],
  ['an end of 08:00 after a start of 09:00 gives 1', () => dailyGoalHours({ start: '09:00', end: '08:00' }), 1],
  ['a start of 9:07 is unparsable and becomes 09:00', () => normalizeOnboardingAnswers({ start: '9:07' }).start, '09:00'],
  ['09:07 rounds to 09:00', () => normalizeOnboardingAnswers({ start: '09:07' }).start, '09:00'],
  ['an end of 23:55 is clamped to 23:45', () => normalizeOnboardingAnswers({ end: '23:55' }).end, '23:45'],
  ['a rate of 12,5 is cleared', () => normalizeOnboardingAnswers({ billing: 'hourly', rate: '12,5' }).rate, ''],
  ['a rate of 0 stays as text', () => normalizeOnboardingAnswers({ billing: 'hourly', rate: '0' }).rate, '0'],
  ['a blank project name fails with the name message, even with a missing rate', () => validateStep('project', answered({ project: '  ', billing: 'hourly', rate: '' })).error, 'Give your project a name.'],
  ['a project name of 49 characters is refused with the shared limit', () => validateStep('project', answered({ project: 'x'.repeat(49), billing: 'none' })).error, 'Keep the project name to 48 characters.'],
  ['a project name of 48 characters passes', () => validateStep('project', answered({ project: 'x'.repeat(48), billing: 'none' })).ok, true],
  ['08:30–18:00 on five days: daily 9.5, weekly 47.5 rounded half up to 48, monthly 192', () => {
    const a = { ...initialAnswers(named), start: '08:30', end: '18:00' };
    return [dailyGoalHours(a), weeklyGoalHours(a), monthlyGoalHours(a)];
  }, [9.5, 48, 192]],
  ['a year of savings reads with the grouping of the language, also when the shell says "C"', () => [formatMoney(22100, 'USD', 0, 'C'), formatMoney(22100, 'USD', 0, 'en-US')], ['$22,100', '$22,100']],
  ['a rate of 0 fails the hourly check', () => validateStep('project', answered({ billing: 'hourly', rate: '0' })).error, 'Add your hourly rate, or choose another billing method.'],
  ['a rate of 0 fails the fixed check', () => validateStep('project', answered({ billing: 'fixed', rate: '0' })).error, 'Add the project’s price, or choose another billing method.'],
  ['privacy "improve" turns both flags on', () => telemetryFromPrivacy('improve'), { anonymous_usage: true, crash_reporting: true }],
  ['no privacy choice fails the privacy check', () => validateStep('privacy', answered({ privacy: '' })).ok, false],
  ['consent for another version does not count', () => normalizeOnboardingAnswers({ consent: true, consentVersion: '2025-01-01-v3' }).consent, false],
  ['de-CH gives CHF', () => currencyForLocale('de-CH'), 'CHF'],
  ['fr gives EUR (region FR after expansion)', () => currencyForLocale('fr'), 'EUR'],
  ['an invalid locale gives USD', () => currencyForLocale('not a locale!'), 'USD'],
  ['the amount field’s symbol is the narrow one, the code itself for a code Intl refuses', () => ['USD', 'EUR', 'GBP', 'not a code'].map((c) => currencySymbol(c, 'en-US')), ['$', '€', '£', 'not a code']],
  ['the display name Local User is never a first name', () => firstNameFromAccount({ displayName: 'Local User', email: 'x@y.z' }), ''],
  ['a display name equal to the e-mail local part is not a first name', () => firstNameFromAccount({ displayName: 'ada.l', email: 'ada.l@example.com' }), ''],
  ['a display name squashing to the local part is not a first name', () => firstNameFromAccount({ displayName: 'Ada L', email: 'adal@example.com' }), ''],
  ['a given name wins and is cut to its first word', () => firstNameFromAccount({ givenName: 'Ada Lovelace', displayName: 'Countess' }), 'Ada'],
  ['no first name asks for it', () => visibleSteps(initialAnswers(anon), 'windows')[0], 'name'],
  ['the mac step shows only on macOS', () => visibleSteps(answered(), 'windows').includes('mac'), false],
  ['on Windows a stored mac step resumes at the next visible step', () => loadJourneySnapshot(snap(4, 'mac', answered()), named).step, 'timer'],
  ['the planner step shows with the planning intent', () => visibleSteps(answered({ intents: ['planning'] }), 'linux').includes('planner'), true],
  ['the recap check names the timer step as its fix', () => validateStep('recap', answered({ lesson: { reveal: 0, lit: false, widget: 0, shortcutDone: false } })).fix, 'timer'],
  ['skipping an optional step passes without its check', () => advanceJourney('shortcut', answered(), 'windows', true).ok, true],
  ['skipping a required step still checks it', () => advanceJourney('source', answered({ source: '' }), 'windows', true).ok, false],
  ['leaving workspace sets a personal workspace', () => (advanceJourney('workspace', answered(), 'windows') as { answers: JourneyAnswers }).answers.workspaceType, 'personal'],
  [
    'leaving project without billing takes the suggestion (freelancer → hourly)',
    () => (advanceJourney('project', answered({ style: 'Freelancer', rate: '40' }), 'windows') as { answers: JourneyAnswers }).answers.billing,
    'hourly',
  ],
  ['entering workspace with a blank name fills the default', () => (advanceJourney('schedule', answered({ workspaceName: '' }), 'windows') as { answers: JourneyAnswers }).answers.workspaceName, 'Ada’s workspace'],
  ['entering savings takes an hourly rate as worth', () => (advanceJourney('recap', answered({ billing: 'hourly', rate: '45' }), 'windows') as { answers: JourneyAnswers }).answers.worth, 45],
  ['entering savings snaps an odd worth to the second chip', () => (advanceJourney('recap', answered({ billing: 'none', worth: 33 }), 'windows') as { answers: JourneyAnswers }).answers.worth, 30],
  ['the last step finishes the journey', () => (advanceJourney('savings', answered(), 'windows') as { next: unknown }).next, null],
  ['back from privacy goes to frustrations', () => stepBack('privacy', answered(), 'windows')?.step, 'frustrations'],
  ['back from the first step goes nowhere', () => stepBack('source', answered(), 'windows'), null],
  ['privacy reads "Agree and continue"', () => stepView('privacy', answered(), 'windows').nextLabel, 'Agree and continue'],
  ['the last step reads "Open my day"', () => stepView('savings', answered(), 'windows').nextLabel, 'Open my day'],
  ['lessons read "Next lesson"', () => stepView('switch', answered(), 'windows').nextLabel, 'Next lesson'],
  ['the source heading greets a known name', () => [stepView('source', answered(), 'windows').title, stepView('source', answered(), 'windows').emphasis], ['Welcome,', 'Ada.']],
  ['the source heading without a name', () => stepView('source', answered({ firstName: '' }), 'windows').emphasis, 'Vantory.'],
  ['days accept short names in any case, Monday first', () => normalizeOnboardingAnswers({ days: ['SUN', 'mon', 'Monday'] }).days, ['monday', 'sunday']],
  ['a stored empty day list stays empty', () => normalizeOnboardingAnswers({ days: [] }).days, []],
  ['the schedule has all seven days', () => Object.keys(workScheduleFromAnswers(initialAnswers(named))).length, 7],
  ['a version 3 snapshot maps its answers and step', () => {
    const s = loadJourneySnapshot(snap(3, 'tools', { name: 'Grace Hopper', source: 'social', intent: 'balance', role: 'design', workStyle: 'as a freelancer', tool: 'toggl track' }), anon);
    return [s.step, s.answers.firstName, s.answers.source, s.answers.channel, s.answers.intents, s.answers.tracker];
  }, ['tracker', 'Grace', 'other', 'Social media', ['focus'], 'toggltrack']],
  ['a version 3 placeholder name is dropped for the account name', () => loadJourneySnapshot(snap(3, 'source', { name: 'ada' }), { ...named, email: 'ada@x.io' }).answers.firstName, 'Ada'],
  ['older answers map into the journey', () => {
    const data = onboardingDataFromResponses([
      { question_key: 'profile-2-1', response_value: { referral: 'search', occupation: 'Design', experience: 'freelancer' } },
      { question_key: 'schedule-11-3', response_value: { selectedDays: ['mon', 'tue'], startTime: '9:00 AM', endTime: '5:30 PM' } },
      { question_key: 'struggle-4-2', response_value: 'switching' },
    ]);
    const a = answersFromOnboardingData(data, named);
    return [a.source, a.role, a.style, a.days, a.start, a.end, a.frustrations];
  }, ['google', 'Design', 'Freelancer', ['monday', 'tuesday'], '09:00', '17:30', ['focus']]],
  ['old screen ids map to the catalogue', () => [normalizeScreenId('hook1-1-0'), normalizeScreenId('nope'), replacementScreen('completion-5-2')], ['hook-0-0', null, 'schedule-11-3']],
  ['re-consent only when the gates are on and the answer is false', () => [needsReconsent(true, false), needsReconsent(false, false), needsReconsent(true, true)], [true, false, false]],
  ['the consent version is always the current one', () => normalizeOnboardingAnswers({ consentVersion: 'x' }).consentVersion, PRIVACY_POLICY_VERSION],
];

describe('onboarding model', () => {
  it.each(CASES)('%s', (_name, compute, expected) => {
    expect(compute()).toEqual(expected);
  });
});
