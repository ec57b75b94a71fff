// The onboarding journey of the signed-in account: builds the adapter, the
// controller, the practice and the recap loader, and renders the current step.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useAuth } from '../cloud/authContext';
import { localData } from '../kit/data/localData';
import { invoke } from '../kit/shell';
import { isLocalToggleOn } from '../kit/services/localToggles';
import { detectPlatform } from '../kit/services/platform';
import { getTimeTracker } from '../tracker/trackerEngine';
import type { Project } from '../kit/data/records';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { createJourneyAdapter, type AccountView, type CompletionResult } from './journey/journeyAdapter';
import { JourneyController, type JourneyState } from './journey/journeyController';
import { engineTracking } from './journey/engineTracking';
import { PracticeSession } from './journey/practiceSession';
import { PRIVACY_POLICY_VERSION } from './model/journeyConstants';
import { stepView } from './model/moves';
import { onboardingPersistence } from './persistence';
import { loadRecapDay } from './recap/recapDay';
import { useOnboardingData } from './OnboardingDataProvider';
import { OnboardingScreen } from './screens/OnboardingScreen';
import { LessonContext, type LessonServices } from './steps/practiceContext';
import { renderStep } from './steps/renderStep';

export interface OnboardingFlowProps {
  onComplete: (result: CompletionResult) => void;
  onSignOut: () => Promise<void> | void;
  chrome?: ReactNode;
}


export function OnboardingFlow({ onComplete, onSignOut, chrome }: OnboardingFlowProps) {
  const auth = useAuth();
  const user = useUser();
  const older = useOnboardingData();
  const tracking = useTimeTracking();
  const platform = useMemo(() => detectPlatform(), []);

  // The adapter reads the account and providers as they are now, not as they were at mount.
  const live = useRef({ auth, user, older, tracking, onComplete });
  live.current = { auth, user, older, tracking, onComplete };
  const mounted = useRef(true);

  const built = useMemo(() => {
    const engine = getTimeTracker();
    let practice: PracticeSession | null = null;
    let projects: Project[] = [];
    const account = (): AccountView => {
      const s = live.current.auth.session;
      return { userId: s?.user.id ?? null, email: s?.user.email ?? null, metadata: (s?.user.user_metadata as Record<string, unknown>) ?? {}, profile: live.current.user.currentUser };
    };
    const adapter = createJourneyAdapter({
      account,
      mounted: () => mounted.current,
      platform,
      older: { getFullData: () => live.current.older.getFullData(), save: (f, v) => live.current.older.save(f, v) },
      projects: localData,
      user: {
        updateUserData: async (id, fields) => {
          await live.current.user.updateUserData(id, fields);
        },
        markOnboardingComplete: async (id, step) => {
          await invoke('complete_onboarding', { id, step });
        },
      },
      tracking: {
        isTracking: () => engine.isTracking(),
        refreshProjects: async () => {
          projects = await live.current.tracking.refreshProjects();
        },
        setActiveProject: (id) => {
          const project = projects.find((p) => p.id === id);
          if (project) void live.current.tracking.setActiveProject(project);
        },
        setDailyGoalHours: (h) => live.current.tracking.setDailyGoalHours(h),
      },
      persistence: onboardingPersistence,
      stopPractice: async () => practice?.stopIfRunning(),
      onComplete: (r) => live.current.onComplete(r),
      adoptPractice: (id) => practice?.adopt(id),
    });
    const controller = new JourneyController(adapter, platform);
    const hasConsent = () => {
      const a = controller.getState().snapshot?.answers;
      return !!a && a.consent && a.consentVersion === PRIVACY_POLICY_VERSION;
    };
    practice = new PracticeSession(
      {
        ...engineTracking(engine, {
          activeProjectId: () => live.current.tracking.activeProject?.id ?? null,
          activeTemplateId: () => live.current.tracking.activeTemplateId,
          inFlight: () => live.current.tracking.isTrackingMutationInFlight(),
        }),
        // Starts and stops go through the provider, so the tracker window sees them.
        startTracking: (projectId, templateId) => live.current.tracking.startTracking(projectId, templateId, 'onboarding'),
        startBreak: (projectId, templateId) => live.current.tracking.startBreak(projectId, templateId),
        stopTracking: () => live.current.tracking.stopTracking(),
      },
      adapter.savePractice,
      hasConsent,
      { entryId: null, seconds: 0 },
    );
    return { controller, adapter, practice, engine };
  }, [platform]);

  const { controller, adapter, practice } = built;
  const state = useSyncExternalStore(
    useCallback((l) => controller.subscribe(l), [controller]),
    controller.getState,
  );

  useEffect(() => {
    mounted.current = true;
    void controller.load().then(() => {
      const record = adapter.practice();
      if (record.entryId) practice.adopt(record.entryId);
    });
    return () => {
      mounted.current = false;
      controller.dispose();
    };
  }, [controller, adapter, practice]);

  const afterPractice = useCallback(() => {
    const seconds = practice.accumulated();
    controller.update((a) => ({ ...a, practiceSeconds: Math.max(a.practiceSeconds, seconds), lesson: { ...a.lesson, lit: a.lesson.lit || practice.view().running || seconds > 0 } }));
    controller.checkpoint();
  }, [controller, practice]);

  const lessons = useMemo<LessonServices>(
    () => ({
      practice,
      afterPractice,
      loadRecap: async () => {
        const projects = await localData.getProjects();
        return loadRecapDay({
          stopPractice: () => practice.stopIfRunning().then(afterPractice),
          guard: adapter.guard,
          entries: (day) => localData.getTimeEntriesRange(day, day),
          appRows: (from, to) => localData.getAppEntriesRange({ startDate: from, endDate: to }),
          iconsDir: () => localData.getAppIconsDir(),
          projects: () => projects,
          profile: () => live.current.user.currentUser ?? {},
          assetPrefix: () => null,
        });
      },
      readShortcutLabel: () =>
        (invoke('get_global_shortcut_status') as Promise<{ acceleratorLabel?: unknown } | null>)
          .then((s) => (typeof s?.acceleratorLabel === 'string' ? s.acceleratorLabel : null))
          .catch(() => null),
      shortcutEnabled: () => isLocalToggleOn('global-shortcut-enabled'),
      memory: { caught: [] },
    }),
    [practice, afterPractice, adapter],
  );

  const [signingOut, setSigningOut] = useState(false);
  const signOut = useCallback(() => {
    if (signingOut) return;
    setSigningOut(true);
    Promise.resolve(onSignOut())
      .catch((err) => console.error('[ONBOARDING] Sign out failed:', err))
      .finally(() => setSigningOut(false));
  }, [onSignOut, signingOut]);

  return (
    <LessonContext.Provider value={lessons}>
      <JourneyScreen state={state} controller={controller} platform={platform} email={auth.session?.user.email ?? null} onSignOut={signOut} chrome={chrome} timeFormat={user.currentUser?.time_format as string | undefined} />
    </LessonContext.Provider>
  );
}

interface JourneyScreenProps {
  state: JourneyState;
  controller: JourneyController;
  platform: ReturnType<typeof detectPlatform>;
  email: string | null;
  onSignOut: () => void;
  chrome?: ReactNode;
  timeFormat?: string | null;
}

/** The current step of the journey, through the shared layout. */
export function JourneyScreen({ state, controller, platform, email, onSignOut, chrome, timeFormat }: JourneyScreenProps) {
  if (state.phase === 'failed')
    return (
      <OnboardingScreen
        layout="center"
        screenId="failed"
        heading={{ title: 'Your setup didn’t', emphasis: 'open.' }}
        subtitle="Check your connection, then try again."
        chrome={chrome}
        onNext={() => void controller.load()}
        nextLabel="Try again"
        footerNote={
          <button type="button" className="onb-link" onClick={onSignOut}>
            Use another account
          </button>
        }
      />
    );
  if (!state.snapshot || state.phase === 'loading') return <OnboardingScreen layout="center" screenId="loading" heading={{ title: '' }} busy chrome={chrome} />;
  const { step, answers } = state.snapshot;
  const view = stepView(step, answers, platform);
  const rendered = renderStep({
    step,
    answers,
    platform,
    update: (p) => controller.update(p),
    jump: (s) => controller.jump(s),
    checkpoint: () => controller.checkpoint(),
    next: () => void controller.next(),
    skip: () => void controller.skip(),
    timeFormat,
  });
  const first = !view.canBack;
  const footerNote =
    first && email ? (
      <>
        Signed in as {email}{' '}
        <button type="button" className="onb-link" onClick={onSignOut}>
          Use another account
        </button>
      </>
    ) : (
      (rendered.footerNote ?? view.footerNote)
    );
  return (
    <OnboardingScreen
      layout={view.layout}
      phase={view.phase}
      screenId={step}
      heading={{ title: view.title, emphasis: view.emphasis }}
      subtitle={view.subtitle}
      stage={rendered.stage}
      body={
        <>
          {rendered.body}
          {state.errorFix && (
            <button type="button" className="onb-link" onClick={() => controller.jump(state.errorFix!)}>
              Go to the practice
            </button>
          )}
        </>
      }
      error={state.error}
      errorTarget={rendered.errorTarget}
      onBack={view.canBack ? () => controller.back() : undefined}
      onNext={() => void controller.next()}
      onSkip={view.canSkip ? () => void controller.skip() : undefined}
      nextLabel={view.nextLabel}
      footerNote={footerNote}
      busy={state.busy}
      chrome={chrome}
      focusKey={step}
    />
  );
}

