// The older shell's Projects page: every project at a glance, one project's
// detail, the project dialog, and the onboarding answer's projects made once
// per profile.
import { useCallback, useEffect, useState } from 'react';
import type { Project, ProjectEntry, TimeEntry } from '../kit/data/records';
import { localData } from '../kit/data/localData';
import { loadOnboardingProgress } from '../onboarding/persistence';
import { emitTo, isInsideShell } from '../kit/shell';
import { useTimeTracking } from '../tracker/trackingContext';
import { useUser } from '../user/UserProvider';
import { projectEarnings } from '../user/appVersion';
import { entrySeconds, legacyDuration } from './legacyFigures';
import { ONBOARDING_PROJECTS_ANSWER, onboardingProjectsMark, projectsFromAnswer } from './onboardingProjects';
import { LoadFailed } from './LegacyControls';
import { ProjectDetail, type ProjectView } from './ProjectDetail';
import { ProjectDialog } from './ProjectDialog';
import { RangeButtons, useLegacyRange } from './RangeButtons';
import { useLegacyData } from './useLegacyData';

const STATUS_ORDER = ['active', 'completed', 'archived'];
const STATUS_LABEL: Record<string, string> = { active: 'Active', completed: 'Completed', archived: 'Archived' };

const moneyIn = (currency: string) => (n: number) => new Intl.NumberFormat('en-US', { style: 'currency', currency, currencyDisplay: 'narrowSymbol' }).format(n);

function billingChip(p: Project, money: (n: number) => string) {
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

type Loaded = { projects: Project[]; entries: TimeEntry[]; rollups: ProjectEntry[] };
type Dialog = { project: Project | null } | null;

export default function ProjectsPage({ onNavigate }: { onNavigate: (page: string) => void }) {
  const t = useTimeTracking();
  const { currentUser } = useUser();
  const profile = currentUser as unknown as Record<string, unknown> | null;
  const [range, choice, setChoice] = useLegacyRange();
  const read = useCallback(async (): Promise<Loaded> => {
    const [projects, entries, rollups] = await Promise.all([localData.getProjects(), localData.getTimeEntriesRange(range.startKey, range.endKey), localData.getProjectEntries()]);
    return { projects, entries, rollups };
  }, [range]);
  const [state, reload] = useLegacyData<Loaded>(read, '[PROJECTS_PAGE] load:');
  const [message, setMessage] = useState<string | null>(null);
  const [selected, setSelected] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  useOnboardingProjects(currentUser?.id ?? null, state.data?.projects ?? null, reload);

  const money = moneyIn(typeof profile?.currency === 'string' && profile.currency ? profile.currency : 'USD');
  const projects = (state.data?.projects ?? []).filter((p) => p.status !== 'system').sort((a, b) => STATUS_ORDER.indexOf(a.status) - STATUS_ORDER.indexOf(b.status) || a.name.localeCompare(b.name));
  const entriesOf = (id: string) => (state.data?.entries ?? []).filter((e) => e.project_id === id);
  const seconds = (id: string) => entriesOf(id).reduce((s, e) => s + entrySeconds(e), 0);
  const all = (state.data?.entries ?? []).reduce((s, e) => s + (e.project_id ? entrySeconds(e) : 0), 0);
  const views: ProjectView[] = projects.map((p) => ({
    project: p,
    status: STATUS_LABEL[p.status] ?? p.status,
    billing: billingChip(p, money),
    allTime: (state.data?.rollups ?? []).filter((r) => r.project_id === p.id).reduce((s, r) => s + (r.duration || r.productive_time + r.idle_time + r.break_time), 0),
  }));
  const open = views.find((v) => v.project.id === selected) ?? null;
  const idleBilled = profile?.bill_idle_time !== false && profile?.bill_idle_time !== 0;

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
        <p>{state.kind === 'ready' && !projects.length ? 'Create a project to organize your tracked time.' : open ? `Time, focus, and earnings for ${open.project.name}.` : 'Every project at a glance — time, focus, and earnings.'}</p>
        <RangeButtons choice={choice} onChange={setChoice} />
        <button type="button" onClick={() => setDialog({ project: null })}>
          New project
        </button>
      </header>
      {state.kind === 'failed' && (
<LoadFailed text="Couldn't load project data." onRetry={reload} />
      )}
      {message && <p role="alert">{message}</p>}
      {open ? (
        <ProjectDetail view={open} all={views} range={range} profile={profile} onBack={() => setSelected(null)} onOpen={setSelected} onStart={(p) => void start(p)} onEdit={(p) => setDialog({ project: p })} />
      ) : state.kind === 'ready' && projects.length === 0 ? (
        <section>
          <h2>No projects yet</h2>
          <p>Projects give your tracked time a home — and turn hours into earnings.</p>
          <button type="button" onClick={() => setDialog({ project: null })}>
            Create your first project
          </button>
        </section>
      ) : (
        <div className="legacy-project-grid">
          {views.map((v) => {
            const p = v.project;
            const s = seconds(p.id);
            const earned = projectEarnings(p, entriesOf(p.id), idleBilled, profile?.rounding_rule);
            return (
              <article key={p.id} className="legacy-project" aria-label={p.name}>
                <h3>
                  <span className="legacy-dot" style={{ background: p.color }} /> {p.name}
                </h3>
                <span className="legacy-chip">{v.status}</span> <span className="legacy-chip">{v.billing}</span>
                <p>
                  {legacyDuration(s)} · {s > 0 && all > 0 ? `${Math.round((s / all) * 100)}% of tracked time` : 'No time in this range'}
                </p>
                <p>
                  All-time {legacyDuration(v.allTime)} · Billable {earned ? money(earned.amount) : '—'}
                </p>
                <button type="button" onClick={() => void start(p)}>
                  Start Tracking
                </button>
                <button type="button" onClick={() => setSelected(p.id)}>
                  Open →
                </button>
              </article>
            );
          })}
        </div>
      )}
      {dialog && (
        <ProjectDialog
          project={dialog.project}
          onClose={() => setDialog(null)}
          onSaved={(id) => {
            setDialog(null);
            if (id) setSelected(id);
            reload();
          }}
        />
      )}
    </div>
  );
}
