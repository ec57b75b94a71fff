// What the journey's moves mean for the store: the profile, the consent record,
// the project, the older per-question answers and the saved snapshot, each
// write fenced by the account guard.
import type { TimeEntry } from '../../kit/data/records';
import { toDateKey, addDays } from '../../kit/services/dateRange';
import { CONSENT_TEXT_DIGEST, PRIVACY_POLICY_VERSION } from '../consent/privacyNotice';
import { firstNameFromAccount, isEmailLikeDisplayName, type JourneyAnswers, type JourneyOptions } from '../model/journeyAnswers';
import { JOURNEY_PRACTICE_KEY, JOURNEY_SNAPSHOT_KEY, JOURNEY_VERSION, MAX_PRACTICE_SECONDS, stepInfo, type Platform, type StepId } from '../model/journeyConstants';
import { cleanDays } from '../model/journeyAnswers';
import { dailyGoalHours, monthlyGoalHours, telemetryFromPrivacy, weeklyGoalHours, workScheduleFromAnswers } from '../model/goals';
import { validateStep, visibleSteps } from '../model/moves';
import { answersFromOnboardingData, type OlderField, type OnboardingData } from '../model/olderAnswers';
import { loadJourneySnapshot, parseSnapshotValue, type JourneySnapshot } from '../model/snapshot';
import type { onboardingPersistence } from '../persistence';
import { ensureProject, projectSpec, type ProjectStore } from './ensureProject';
import type { JourneyAdapter, SaveKind } from './journeyController';
import { ACCOUNT_CHANGED, JourneyUserError } from './journeyErrors';
import { readPracticeRecord, type PracticeRecord } from './practiceRecord';

export interface AccountView {
  /** The signed-in account's id, or null when signed out. */
  userId: string | null;
  email: string | null;
  metadata: Record<string, unknown>;
  profile: { id: string; auth_user_id?: string | null; display_name?: unknown; email?: unknown } | null;
}

export interface CompletionResult {
  accountType: 'solo';
  displayName: string | null;
  answers: JourneyAnswers;
}

export interface JourneyDeps {
  account(): AccountView;
  mounted(): boolean;
  platform: Platform;
  locale?: string;
  older: { getFullData(): OnboardingData; save(field: OlderField, value: unknown): Promise<void> };
  projects: ProjectStore & { getTimeEntriesRange(start: string, end: string): Promise<TimeEntry[]> };
  user: {
    updateUserData(id: string, fields: Record<string, unknown>): Promise<void>;
    markOnboardingComplete(id: string, step: string): Promise<void>;
  };
  tracking: {
    isTracking(): boolean;
    refreshProjects(): Promise<void>;
    setActiveProject(id: string): void;
    setDailyGoalHours(hours: number): void;
  };
  persistence: Pick<
    typeof onboardingPersistence,
    'loadOnboardingProgress' | 'saveOnboardingResponse' | 'saveOnboardingProgress' | 'savePrivacyConsent' | 'markOnboardingComplete'
  >;
  /** Stops the practice when it runs (completion does that first). */
  stopPractice(): Promise<void>;
  onComplete(result: CompletionResult): void;
  /** Re-own a practice entry found running at load. */
  adoptPractice?(entryId: string): void;
  now?: () => Date;
  log?: (...args: unknown[]) => void;
}

export interface JourneyStoreAdapter extends JourneyAdapter {
  projectId(): string | null;
  practice(): PracticeRecord;
  savePractice(entryId: string | null, seconds: number): Promise<void>;
  guard(): void;
}

const READY_POLL_MS = 50;

export function createJourneyAdapter(deps: JourneyDeps): JourneyStoreAdapter {
  const log = deps.log ?? console.warn;
  const userAtMount = deps.account().userId;
  let profileId: string | null = null;
  let projectId: string | null = null;
  let practice: PracticeRecord = { entryId: null, seconds: 0 };
  let completed = false;

  const guard = () => {
    const now = deps.account();
    const ok =
      deps.mounted() &&
      !!userAtMount &&
      now.userId === userAtMount &&
      !!now.profile &&
      (profileId === null || now.profile.id === profileId) &&
      (now.profile.auth_user_id ?? null) === userAtMount;
    if (!ok) throw new JourneyUserError(ACCOUNT_CHANGED);
  };

  const ready = async () => {
    for (;;) {
      if (!deps.mounted() || !userAtMount) throw new JourneyUserError(ACCOUNT_CHANGED);
      const a = deps.account();
      if (a.userId === userAtMount && a.profile && (a.profile.auth_user_id ?? null) === userAtMount) {
        profileId ??= a.profile.id;
        guard();
        return;
      }
      if (a.userId && a.userId !== userAtMount) throw new JourneyUserError(ACCOUNT_CHANGED);
      await new Promise((r) => setTimeout(r, READY_POLL_MS));
    }
  };

  const options = (): JourneyOptions => {
    const a = deps.account();
    const meta = a.metadata;
    const email = a.email ?? (typeof a.profile?.email === 'string' ? a.profile.email : null);
    return {
      firstName: firstNameFromAccount({
        givenName: meta.given_name,
        olderName: deps.older.getFullData().personalProfile?.name,
        fullName: typeof meta.full_name === 'string' ? meta.full_name : meta.name,
        displayName: a.profile?.display_name,
        email,
      }),
      currency: undefined,
      platform: deps.platform,
      email,
    };
  };

  const updateProfile = async (fields: Record<string, unknown>) => {
    guard();
    await deps.user.updateUserData(profileId!, fields);
    guard();
  };

  const saveOlder = async (field: OlderField, value: unknown) => {
    guard();
    await deps.older.save(field, value);
    guard();
  };

  const withProjectId = (s: JourneySnapshot): JourneySnapshot => (projectId ? { ...s, answers: { ...s.answers, projectId } } : s);

  const storeSnapshot = async (s: JourneySnapshot) => {
    guard();
    await deps.persistence.saveOnboardingResponse(JOURNEY_SNAPSHOT_KEY, withProjectId(s));
    guard();
    await deps.persistence.saveOnboardingProgress(JOURNEY_SNAPSHOT_KEY);
    guard();
  };

  const runEnsureProject = async (answers: JourneyAnswers) => {
    const id = await ensureProject(deps.projects, projectSpec(answers), projectId ?? answers.projectId, guard);
    projectId = id;
    await deps.tracking.refreshProjects();
    if (!deps.tracking.isTracking()) deps.tracking.setActiveProject(id);
    guard();
    return id;
  };

  const saveConsent = async () => {
    guard();
    await deps.persistence.savePrivacyConsent(PRIVACY_POLICY_VERSION, CONSENT_TEXT_DIGEST);
    guard();
  };

  const profileFields = (a: JourneyAnswers) => ({
    name: a.firstName.trim(),
    older: deps.older.getFullData().personalProfile,
  });

  async function leaveEffects(from: StepId, a: JourneyAnswers) {
    const { name, older } = profileFields(a);
    if (from === 'name' && name) await updateProfile({ display_name: name });
    if (from === 'privacy') {
      if (!(a.consent && a.consentVersion === PRIVACY_POLICY_VERSION && a.privacy)) throw new JourneyUserError('Accept the collection notice before continuing.');
      await saveConsent();
      await updateProfile({ app_tracking_allowed: true, screen_monitoring_allowed: true, ...telemetryFromPrivacy(a.privacy) });
    }
    if (from === 'schedule') {
      await updateProfile({
        work_schedule: workScheduleFromAnswers(a),
        daily_goal_hours: dailyGoalHours(a),
        weekly_goal_hours: weeklyGoalHours(a),
        monthly_goal_hours: monthlyGoalHours(a),
      });
      deps.tracking.setDailyGoalHours(dailyGoalHours(a));
    }
    if (from === 'project') await runEnsureProject(a);
    if (from === 'name' || from === 'source' || from === 'work') {
      await saveOlder('personalProfile', {
        name,
        dateOfBirth: older?.dateOfBirth ?? '',
        occupation: a.role,
        experience: a.style,
        location: older?.location ?? '',
        referral: a.source,
      });
    }
    if (from === 'help') await saveOlder('workMotivators', a.intents);
    if (from === 'tracker') await saveOlder('timeTrackingExperience', a.tracker);
    if (from === 'frustrations') await saveOlder('biggestStruggle', a.frustrations);
    if (from === 'privacy') await saveOlder('permissions', { monitorApplications: true, detectIdleTime: true, readWindowTitles: true, launchAtStartup: true });
    if (from === 'schedule') {
      await saveOlder('workSchedule', { selectedDays: cleanDays(a.days) ?? [], startTime: a.start, endTime: a.end, dailyGoal: dailyGoalHours(a) });
    }
    if (from === 'workspace') {
      await saveOlder('accountType', 'solo');
      await saveOlder('teamSetup', { teamName: a.workspaceName.trim() });
    }
  }

  async function readPractice(answers: JourneyAnswers, raw: unknown): Promise<JourneyAnswers> {
    practice = readPracticeRecord(raw);
    if (practice.entryId) {
      let owned = false;
      try {
        const running = await deps.projects.getActiveTimeEntry();
        owned = running?.id === practice.entryId;
        if (owned) deps.adoptPractice?.(practice.entryId);
      } catch (err) {
        log("[onboarding] couldn't look up the running entry; the practice is not re-owned", err);
      }
      if (!owned) {
        try {
          const today = (deps.now ?? (() => new Date()))();
          const entries = await deps.projects.getTimeEntriesRange(toDateKey(addDays(today, -30)), toDateKey(today));
          const done = entries.find((e) => e.id === practice.entryId);
          if (done && !done.is_active && typeof done.duration === 'number') {
            practice = { entryId: null, seconds: Math.min(MAX_PRACTICE_SECONDS, practice.seconds + Math.max(0, Math.round(done.duration))) };
          }
        } catch (err) {
          log("[onboarding] couldn't read the finished practice entry; its seconds are not carried", err);
        }
      }
    }
    const practiceSeconds = Math.max(answers.practiceSeconds, practice.seconds);
    const lit = answers.lesson.lit || !!practice.entryId || practice.seconds > 0;
    return { ...answers, practiceSeconds, lesson: { ...answers.lesson, lit } };
  }

  const displayNameAtCompletion = (a: JourneyAnswers) => {
    const account = deps.account();
    const current = account.profile?.display_name;
    const email = account.email ?? (typeof account.profile?.email === 'string' ? account.profile.email : null);
    const name = a.firstName.trim();
    const currentIsPlaceholder = isEmailLikeDisplayName(current, email);
    const write = name && (a.askName || currentIsPlaceholder) ? name : null;
    const kept = !currentIsPlaceholder && typeof current === 'string' ? current : null;
    return { write, reported: write ?? kept ?? (name || null) };
  };

  return {
    guard,
    projectId: () => projectId,
    practice: () => practice,

    async load() {
      await ready();
      const progress = await deps.persistence.loadOnboardingProgress();
      guard();
      const responses = progress?.responses ?? [];
      const opts = options();
      const stored = [...responses].reverse().find((r) => r.question_key === JOURNEY_SNAPSHOT_KEY)?.response_value;
      const parsed = parseSnapshotValue(stored);
      let snapshot: JourneySnapshot;
      if (parsed && (parsed.version === JOURNEY_VERSION || parsed.version === 3)) snapshot = loadJourneySnapshot(parsed, opts);
      else {
        const answers = answersFromOnboardingData(deps.older.getFullData(), opts);
        snapshot = { version: JOURNEY_VERSION, step: visibleSteps(answers, deps.platform)[0], answers };
      }
      projectId = snapshot.answers.projectId;
      const practiceRaw = [...responses].reverse().find((r) => r.question_key === JOURNEY_PRACTICE_KEY)?.response_value;
      const answers = await readPractice(snapshot.answers, practiceRaw);
      guard();
      return { ...snapshot, answers };
    },

    async save(snapshot: JourneySnapshot, how: { kind: SaveKind; from: StepId }) {
      if (completed) return;
      if (how.kind === 'continue') await leaveEffects(how.from, snapshot.answers);
      await storeSnapshot(snapshot);
    },

    async finish(answers: JourneyAnswers, step: StepId) {
      guard();
      const blocking = visibleSteps(answers, deps.platform).find((id) => !stepInfo(id).optional && !validateStep(id, answers).ok);
      if (blocking || !(answers.consent && answers.consentVersion === PRIVACY_POLICY_VERSION)) throw new JourneyUserError('Finish the required setup steps first.');
      await deps.stopPractice();
      guard();
      const id = await runEnsureProject(answers);
      const done = { ...answers, projectId: id };
      await saveConsent();
      const names = displayNameAtCompletion(done);
      await updateProfile({
        ...(names.write ? { display_name: names.write } : {}),
        work_schedule: workScheduleFromAnswers(done),
        daily_goal_hours: dailyGoalHours(done),
        weekly_goal_hours: weeklyGoalHours(done),
        monthly_goal_hours: monthlyGoalHours(done),
        app_tracking_allowed: true,
        screen_monitoring_allowed: true,
        launch_on_startup: true,
        currency: done.currency,
      });
      await storeSnapshot({ version: JOURNEY_VERSION, step, answers: done });
      await deps.user.markOnboardingComplete(profileId!, 'tracking');
      // Saves stop here; until the progress is marked too, any failure lets them run again.
      completed = true;
      try {
        guard();
        await deps.persistence.markOnboardingComplete();
      } catch (err) {
        completed = false;
        throw err;
      }
      guard();
      deps.tracking.setDailyGoalHours(dailyGoalHours(done));
      deps.onComplete({ accountType: 'solo', displayName: names.reported, answers: done });
    },

    async savePractice(entryId: string | null, seconds: number) {
      practice = { entryId, seconds };
      guard();
      await deps.persistence.saveOnboardingResponse(JOURNEY_PRACTICE_KEY, { entryId, seconds });
      guard();
    },
  };
}
