// A project's detail on the older Projects page: its chips and actions, the
// range's cards, focus heatmap, time split, top apps and sessions, and the
// CSV of its entries.
import { useCallback, useState } from 'react';
import type { Project } from '../kit/data/records';
import { localData } from '../kit/data/localData';
import type { DateRange } from '../kit/services/dateRange';
import { invoke, isInsideShell } from '../kit/shell';
import { useTimeTracking } from '../tracker/trackingContext';
import { billableSeconds, roundingRuleLabel } from '../user/appVersion';
import { ExportMenu, LoadFailed } from './LegacyControls';
import { clampPercent, entrySeconds, legacyDuration } from './legacyFigures';
import { projectEntriesCsv, projectExportName } from './projectCsv';
import { readRangeReport, periodChange, type RangeReport } from './rangeReport';
import { activeIdleBreak, DonutCard, FocusHeatmapCard, TopAppsCard } from './ReportCards';
import { topAppByEntry, topApps } from './reportFigures';
import { SessionTable } from './SessionTable';
import { sessionRows } from './sessionRows';
import { useLegacyData } from './useLegacyData';

export interface ProjectView {
  project: Project;
  status: string;
  billing: string;
  allTime: number;
}

/** The CSV of the project's entries in the range, through the save dialog; null when cancelled. */
async function exportProject(project: Project, range: DateRange, entries: RangeReport['entries'], idleBilled: boolean): Promise<string | null> {
  if (!isInsideShell()) return 'Export is available in the desktop app.';
  try {
    const chosen = await invoke<string | null>('plugin:dialog|save', { options: { defaultPath: projectExportName(project.name, range), filters: [{ name: 'CSV', extensions: ['csv'] }] } });
    if (!chosen) return null;
    await localData.writeExportFile(chosen, projectEntriesCsv(entries, project.billing_method !== 'none', idleBilled));
    return `Exported ${entries.length} entries.`;
  } catch (err) {
    console.error('[PROJECTS_PAGE] export failed:', err);
    return 'Unable to export right now.';
  }
}

export function ProjectDetail({
  view,
  all,
  range,
  profile,
  onBack,
  onOpen,
  onStart,
  onEdit,
}: {
  view: ProjectView;
  all: readonly ProjectView[];
  range: DateRange;
  profile: Record<string, unknown> | null;
  onBack: () => void;
  onOpen: (id: string) => void;
  onStart: (p: Project) => void;
  onEdit: (p: Project) => void;
}) {
  const { project } = view;
  const { projects } = useTimeTracking();
  const read = useCallback(() => readRangeReport(range, project.id), [range, project.id]);
  const [state, reload] = useLegacyData<RangeReport>(read, '[PROJECTS_PAGE] load:');
  const [failed, setFailed] = useState<string | null>(null);
  const entries = state.data?.entries ?? [];
  const rows = sessionRows(entries, projects);
  const seconds = entries.reduce((s, e) => s + entrySeconds(e), 0);
  const before = (state.data?.previous ?? []).reduce((s, e) => s + entrySeconds(e), 0);
  // The Projects page counts idle time as billable when the profile never chose.
  const idleBilled = profile?.bill_idle_time !== false && profile?.bill_idle_time !== 0;
  const billable = entries.reduce((s, e) => s + billableSeconds(e, idleBilled), 0);
  const parts = activeIdleBreak(entries);
  const act = (what: () => Promise<void>) => () =>
    void what().catch((err: unknown) => {
      console.error('[PROJECTS_PAGE] action failed:', err);
      setFailed('Could not save this project. Check the local database and try again.');
    });

  return (
    <div className="legacy-detail">
      <nav className="legacy-rail" aria-label="All projects">
        <button type="button" onClick={onBack}>
          All projects
        </button>
        {all.map((v) => (
          <button key={v.project.id} type="button" aria-current={v.project.id === project.id ? 'true' : undefined} onClick={() => onOpen(v.project.id)}>
            <span className="legacy-dot" style={{ background: v.project.color }} /> {v.project.name}
            {v.project.status === 'completed' && <small> Done</small>}
            {v.project.status === 'archived' && <small> Archived</small>}
          </button>
        ))}
      </nav>
      <div className="legacy-page">
        <div className="legacy-header">
          <span className="legacy-chip">{view.status}</span> <span className="legacy-chip">{view.billing}</span>
          {project.billing_method === 'hourly' && (
            <>
              <span className="legacy-chip">{idleBilled ? 'Idle billed' : 'Idle not billed'}</span> <span className="legacy-chip">{roundingRuleLabel(profile?.rounding_rule)}</span>
            </>
          )}
          <button type="button" onClick={() => onStart(project)}>
            Start Tracking
          </button>
          <button type="button" onClick={() => onEdit(project)}>
            Edit
          </button>
          {project.status === 'active' && (
            <button type="button" onClick={act(() => localData.completeProject(project.id))}>
              Complete
            </button>
          )}
          {project.status !== 'archived' && (
            <button type="button" onClick={act(() => localData.archiveProject(project.id))}>
              Archive
            </button>
          )}
          <ExportMenu items={[{ id: 'entries', label: `Time entries — ${project.name}`, run: () => exportProject(project, range, entries, Boolean(profile?.bill_idle_time)) }]} />
        </div>
        {project.description && <p>{project.description}</p>}
        {failed && <p role="alert">{failed}</p>}
        {state.kind === 'failed' && (
<LoadFailed text="Couldn't load project data." onRetry={reload} />
        )}
        <section className="legacy-cards">
          <div>
            <span>{range.label}</span> <strong>{legacyDuration(seconds)}</strong> <small>{periodChange(seconds, before)}</small>
          </div>
          <div>
            <span>All-Time</span> <strong>{legacyDuration(view.allTime)}</strong>
          </div>
          <div>
            <span>Billable</span>{' '}
            <strong>{project.billing_method === 'none' ? 'Non-billable project' : project.billing_method === 'fixed' ? `Fixed price · ${legacyDuration(billable)} billable` : `${legacyDuration(billable)} billable this range`}</strong>
          </div>
          <div>
            <span>Sessions</span> <strong>{rows.length}</strong> <small>{rows.length ? `Avg ${legacyDuration(seconds / rows.length)}` : 'No sessions in range'}</small>
          </div>
        </section>
        <div className="legacy-grid">
          <FocusHeatmapCard entries={entries} />
          <DonutCard title="Active / Idle / Break" parts={parts} footer={`Focus score: ${seconds > 0 ? clampPercent((parts[0].seconds / seconds) * 100) : 0}%`} />
          <TopAppsCard apps={topApps(state.data?.summary ?? [])} iconsDir={state.data?.iconsDir ?? null} />
        </div>
        <section aria-label="Sessions">
          <h3>Sessions</h3>
          <SessionTable rows={rows} topApps={topAppByEntry(state.data?.segments ?? [])} />
        </section>
      </div>
    </div>
  );
}
