// The older shell's Projects page: every project at a glance, start tracking
// on one, and the onboarding answer's projects made once per profile.
import { useCallback, useEffect, useState } from 'react';
import type { Project, TimeEntry } from '../data/records';
import { localData } from '../data/localData';
import { loadOnboardingProgress } from '../onboarding/persistence';
import { resolveRangePreset } from '../services/dateRange';
import { emitTo, isInsideShell } from '../shell';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { entrySeconds, legacyDuration } from './legacyFigures';
import { ONBOARDING_PROJECTS_ANSWER, onboardingProjectsMark, projectsFromAnswer } from './onboardingProjects';
import { useLegacyData } from './useLegacyData';

const STATUS_ORDER = ['active', 'completed', 'archived'];
const STATUS_LABEL: Record<string, string> = { active: 'Active', completed: 'Completed', archived: 'Archived' };

function billingChip(p: Project, currency: string) {
  const money = (n: number) => new Intl.NumberFormat('en-US', { style: 'currency', currency, currencyDisplay: 'narrowSymbol' }).format(n);
  if (p.billing_method === 'hourly') return p.rate ? `Hourly · ${money(p.rate)}/hr` : 'Hourly';
  if (p.billing_method === 'fixed') return p.rate ? `Fixed · ${money(p.rate)}` : 'Fixed price';
  return 'Non-billable';
}

/** Once per profile, with no projects at all, the onboarding answer's projects are made. */
function useOnboardingProjects(profileId: string | null, projects: Project[] | null, reload: () => void) {
  useEffect(() => {
    if (!profileId || !projects || projects.some((p) => p.status !== 'system')) return;
    const mark = onboardingProjectsMark(profileId);
    try {
      if (window.localStorage.getItem(mark) === '1') return;
      window.localStorage.setItem(mark, '1');
    } catch {
      return;
    }
    void (async () => {
      const progress = await loadOnboardingProgress();
      const answer = progress?.responses.find((r) => r.question_key === ONBOARDING_PROJECTS_ANSWER)?.response_value;
      const existing = await localData.getProjects();
      if (existing.some((p) => p.status !== 'system')) return;
      for (const p of projectsFromAnswer(answer)) await localData.createProject(p);
      reload();
    })().catch((err: unknown) => console.error('[PROJECTS_PAGE] onboarding projects:', err));
  }, [profileId, projects, reload]);
}

export default function ProjectsPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const t = useTimeTracking();
  const { currentUser } = useUser();
  const read = useCallback(async () => {
    const range = resolveRangePreset('week');
    const [projects, entries] = await Promise.all([localData.getProjects(), localData.getTimeEntriesRange(range.startKey, range.endKey)]);
    return { projects, entries };
  }, []);
  const [state, reload] = useLegacyData<{ projects: Project[]; entries: TimeEntry[] }>(read, '[PROJECTS_PAGE] load:');
  const [message, setMessage] = useState<string | null>(null);
  useOnboardingProjects(currentUser?.id ?? null, state.data?.projects ?? null, reload);

  const projects = (state.data?.projects ?? []).filter((p) => p.status !== 'system').sort((a, b) => STATUS_ORDER.indexOf(a.status) - STATUS_ORDER.indexOf(b.status) || a.name.localeCompare(b.name));
  const seconds = new Map<string, number>();
  for (const e of state.data?.entries ?? []) if (e.project_id) seconds.set(e.project_id, (seconds.get(e.project_id) ?? 0) + entrySeconds(e));
  const all = [...seconds.values()].reduce((a, b) => a + b, 0);
  const currency = typeof currentUser?.currency === 'string' && currentUser.currency ? currentUser.currency : 'USD';

  const start = async (p: Project) => {
    try {
      if (isInsideShell()) await emitTo('main', 'tracking:request-project-switch', { projectId: p.id, source: 'dashboard' });
      else await t.setActiveProject(p);
      onNavigate('dashboard');
    } catch (err) {
      console.error('[PROJECTS_PAGE] start tracking:', err);
      setMessage('Could not save this project. Check the local database and try again.');
    }
  };

  return (
    <div className="legacy-page">
      <header className="legacy-header">
        <h1>Projects</h1>
        <p>{projects.length ? 'Every project at a glance — time, focus, and earnings.' : 'Create a project to organize your tracked time.'}</p>
      </header>
      {state.kind === 'failed' && (
        <p role="alert">
          Couldn&apos;t load project data.{' '}
          <button type="button" onClick={reload}>
            Retry
          </button>
        </p>
      )}
      {message && <p role="alert">{message}</p>}
      {state.kind === 'ready' && projects.length === 0 ? (
        <section>
          <h2>No projects yet</h2>
          <p>Projects give your tracked time a home — and turn hours into earnings.</p>
        </section>
      ) : (
        <div className="legacy-project-grid">
          {projects.map((p) => {
            const s = seconds.get(p.id) ?? 0;
            return (
              <article key={p.id} className="legacy-project" aria-label={p.name}>
                <h3>
                  <span className="legacy-dot" style={{ background: p.color }} /> {p.name}
                </h3>
                <span className="legacy-chip">{STATUS_LABEL[p.status] ?? p.status}</span> <span className="legacy-chip">{billingChip(p, currency)}</span>
                <p>
                  {legacyDuration(s)} · {s > 0 && all > 0 ? `${Math.round((s / all) * 100)}% of tracked time` : 'No time in this range'}
                </p>
                <button type="button" onClick={() => void start(p)}>
                  Start Tracking
                </button>
              </article>
            );
          })}
        </div>
      )}
    </div>
  );
}
