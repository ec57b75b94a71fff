// Auto-start from application rules, in the tracker window once tracking is
// ready. The profile's "Start tracking on launch" is only stored: a launch
// itself never starts a session.
import { useEffect, useRef, type MutableRefObject } from 'react';
import { localData } from '../../kit/data/localData';
import type { AppRule, Project, TimeEntry } from '../../kit/data/records';
import { listenDataChanged } from '../../kit/services/dataChanged';
import { isInsideShell } from '../../kit/shell';
import { AUTO_START_POLL_MS, autoStartLine, autoStartTransitions, stepAutostart, INITIAL_AUTO_START, mergeAutoStartRules, resolveAutoStartProject, type AutoStartState } from './autoStart';
import { pushNotice } from '../../kit/notices/notices';
import type { WidgetLines } from '../framePorts';
import { useTrackingReady } from '../readiness';
import type { UserProfile } from '../../kit/data/profileLoad';

const TAG = '[TIME_TRACKING_CONTEXT]';
const AUTOSTART_NOTICE_TTL_MS = 8_000;

export interface AutoStartHooks {
  manualStart: () => void;
  manualStop: () => void;
  suspendStop: () => void;
  reset: () => void;
}

function inQuietHours(profile: UserProfile | null, now = new Date()): boolean {
  if (!profile?.dnd_enabled) return false;
  const toMin = (t: unknown, d: string) => {
    const [h, m] = String(t || d).split(':').map(Number);
    return (Number.isFinite(h) ? h : 0) * 60 + (Number.isFinite(m) ? m : 0);
  };
  const start = toMin(profile.dnd_start, '22:00');
  const end = toMin(profile.dnd_end, '07:00');
  const cur = now.getHours() * 60 + now.getMinutes();
  return start <= end ? cur >= start && cur < end : cur >= start || cur < end;
}

export function useAutoStart(deps: {
  enabled: boolean;
  profile: UserProfile | null;
  isTracking: boolean;
  projects: Project[];
  activeProject: Project | null;
  startTracking: (projectId?: string | null, templateId?: string | null, source?: string) => Promise<TimeEntry | undefined>;
  syncActiveProject: (p: Project | null) => void;
  isTrackingMutationInFlight: () => boolean;
  hooks: MutableRefObject<AutoStartHooks>;
  /** Where the "Started on …" line goes besides the popup's notices. */
  widgetLines?: () => WidgetLines;
}) {
  const ready = useTrackingReady();
  const state = useRef<AutoStartState>(INITIAL_AUTO_START);
  const rules = useRef<AppRule[]>([]);
  const live = useRef(deps);
  live.current = deps;
  const { enabled, hooks } = deps;

  const loadRules = useRef(async () => {
    try {
      rules.current = await localData.getAppRules();
      state.current = mergeAutoStartRules(state.current, rules.current);
    } catch (err) {
      console.warn(`${TAG} Failed to load auto-start rules`, err);
    }
  }).current;

  useEffect(() => {
    hooks.current = {
      manualStart: () => (state.current = autoStartTransitions.manualStart(state.current)),
      manualStop: () => (state.current = autoStartTransitions.manualStop(state.current, Date.now())),
      suspendStop: () => (state.current = autoStartTransitions.suspendStop(state.current)),
      reset: () => {
        state.current = INITIAL_AUTO_START;
        void loadRules();
      },
    };
  }, [hooks, loadRules]);

  useEffect(() => {
    if (!enabled) return;
    void loadRules();
    return listenDataChanged(() => void loadRules(), ['app-rules']);
  }, [enabled, loadRules]);

  // Gated on tracking being ready: not on the widget or a signed-in session.
  useEffect(() => {
    if (!enabled || !ready || !isInsideShell()) return;
    let polling = false;
    const poll = async () => {
      const d = live.current;
      if (polling || d.isTracking || !d.profile || !rules.current.some((r) => r.trigger_enabled)) return;
      polling = true;
      try {
        const fg = await localData.getActiveAppWindow();
        const snapshot = fg ? { app_name: String(fg.app_name ?? ''), exe_path: fg.exe_path ? String(fg.exe_path) : null } : null;
        const r = stepAutostart(state.current, { nowMs: Date.now(), rules: rules.current, snapshot, isTracking: live.current.isTracking, surfaceActive: true });
        state.current = r.state;
        if (r.decision.kind !== 'fire') return;
        if (live.current.isTrackingMutationInFlight()) {
          state.current = autoStartTransitions.clearCandidate(state.current);
          return;
        }
        const project = resolveAutoStartProject(r.decision.rule, live.current.projects, live.current.activeProject);
        if (project && project.id !== live.current.activeProject?.id) live.current.syncActiveProject(project);
        let started: TimeEntry | undefined;
        try {
          started = await live.current.startTracking(project?.id ?? null, null, 'auto');
        } catch (err) {
          console.warn(`${TAG} Auto-start failed`, err);
        }
        if (!started) {
          state.current = autoStartTransitions.clearCandidate(state.current);
          return;
        }
        state.current = autoStartTransitions.latch(state.current, r.decision.rule.id);
        const profile = live.current.profile;
        if (profile?.notifications_enabled !== false && profile?.notifications_enabled !== 0 && !inQuietHours(profile)) {
          const notice = { id: `autostart-${started.id}`, priority: 'autostart' as const, text: autoStartLine(project?.name), actions: [], ttlMs: AUTOSTART_NOTICE_TTL_MS, moment: 'autostart-lit' as const };
          pushNotice(notice);
          // The popup is mostly hidden when a rule starts tracking: the widget says so.
          void live.current.widgetLines?.()
            .sendWidgetMessage(notice)
            .catch(() => undefined);
        }
      } catch (err) {
        console.warn(`${TAG} Auto-start check failed`, err);
      } finally {
        polling = false;
      }
    };
    void poll();
    const timer = setInterval(() => void poll(), AUTO_START_POLL_MS);
    return () => clearInterval(timer);
  }, [enabled, ready]);
}
