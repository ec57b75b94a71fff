// The page of one project (or of the time without one): its figures over the report range, its
// sessions, the details sheet and the project actions.
import { Archive, Folder } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { useEffect, useRef, useState } from 'react';
import { RangePicker } from '../../kit/controls/RangePicker';
import { refreshQueries, useCachedQuery } from '../../kit/data/cache';
import { formatMoney, formatRangeLabel } from '../../kit/data/dashboardFormat';
import { useClients, useProjects, useViewer } from '../../kit/data/hooks';
import { formatMinutesShort } from '../../kit/data/ranges';
import { appTotals, filterRecords, summarizeRecords } from '../../kit/data/summaries';
import { UNASSIGNED_ID, UNASSIGNED_PROJECT } from '../../kit/data/viewModels';
import { exportCsv } from '../../kit/export/sessionsCsv';
import { useDashboard } from '../../kit/data/useDashboard';
import { localData } from '../../kit/data/localData';
import { DailyAllocation } from '../../dashboard/reportCards';
import { PatternGrid } from '../../dashboard/reportCards';
import { SessionLog } from '../../dashboard/reportCards';
import { TopApps } from '../../dashboard/reportCards';
import { ProjectNoteCard } from '../cards/ProjectNoteCard';
import { ProjectEditor } from '../editor/ProjectEditor';
import { StatusChip } from '../kit/chips';
import { PrConfirm } from '../kit/PrConfirm';
import { PrMenu, type PrMenuItem } from '../kit/PrMenu';
import { PrMetrics } from '../kit/PrMetrics';
import { PrTabs } from '../kit/PrTabs';
import { isBillableProject, projectSubtitleParts } from '../kit/projectFacts';
import { resolveRange } from '../../kit/data/ranges';
import { useHeldRecords } from '../../dashboard/reportData';
import { useReportRange } from '../../dashboard/reportData';
import { exportFileName } from './fileSlug';
import { ProjectDetailsSheet } from './ProjectDetailsSheet';
import { archiveText, deletedText, deleteText, stopOrSwitch } from './projectTexts';

const loadEntries = () => localData.getProjectEntries();

export interface ProjectDetailProps {
  projectId: string;
  navigate: (route: string, options?: { replace?: boolean }) => void;
  openSettings: (tab?: string) => void;
  say: (text: string) => void;
}

export function ProjectDetailPage({ projectId, navigate, openSettings, say }: ProjectDetailProps) {
  const { projects, reading, refresh } = useProjects();
  const { active } = useClients();
  const viewer = useViewer();
  const dash = useDashboard();
  const [key, setKey] = useReportRange();
  const range = resolveRange(key);
  const { records, range: shown } = useHeldRecords(range);
  const entries = useCachedQuery('project-entries', loadEntries, { kinds: ['time-entries', 'projects'] });
  const [tab, setTab] = useState<'overview' | 'sessions'>('overview');
  const [sheet, setSheet] = useState(false);
  const [dialog, setDialog] = useState<'edit' | 'archive' | 'delete' | null>(null);
  const [deleting, setDeleting] = useState(false);
  const toggle = useRef<HTMLButtonElement>(null);
  const head = useRef<HTMLDivElement>(null);
  const [sheetTop, setSheetTop] = useState(116);

  useEffect(() => {
    setTab('overview');
    setSheet(false);
  }, [projectId]);

  // The sheet opens below the heading (title, actions, figures and tabs), so it never covers them.
  useEffect(() => {
    const el = head.current;
    if (!sheet || !el) return;
    const measure = () => setSheetTop(el.offsetTop + el.offsetHeight + 14);
    measure();
    const watch = new ResizeObserver(measure);
    watch.observe(el);
    return () => watch.disconnect();
  }, [sheet]);

  const project = projectId === UNASSIGNED_ID ? UNASSIGNED_PROJECT : projects.find((p) => p.id === projectId);
  if (!project) {
    // A project made a moment ago may be in the read that runs now.
    if (reading) return <section className="pr-page" aria-busy="true" />;
    return (
      <section className="pr-page pr-gone">
        <h1>This project is gone</h1>
        <p>It is not on this device. Archived projects stay in the Archived list.</p>
        <button type="button" className="pr-button" onClick={() => navigate('projects')}>
          Back to projects
        </button>
      </section>
    );
  }

  const own = filterRecords(records, range, project.id);
  const totals = summarizeRecords(own);
  const apps = appTotals(own);
  const archived = project.status === 'Archived';
  const loaded = entries.data !== undefined;
  const allTimeSeconds = (entries.data ?? []).filter((e) => e.project_id === project.id).reduce((s, e) => s + e.duration, 0);
  const hours = { loaded, allTimeSeconds, hasTime: allTimeSeconds > 0 || own.length > 0 };
  const tracked = dash.tracking && dash.project.id === project.id;
  const name = project.name;

  const afterWrite = async () => {
    await refresh();
    refreshQueries('projects');
  };
  const restore = async () => {
    try {
      await localData.restoreProject(project.id);
      await afterWrite();
      say(`${name} is back in every picker.`);
    } catch {
      say(`${name} could not be restored`);
    }
  };
  const archive = async () => {
    try {
      await localData.archiveProject(project.id);
      await afterWrite();
      say(`${name} archived. Every hour is kept.`);
    } catch (e) {
      say(stopOrSwitch(e) ? `${name} is being tracked. Stop or switch first.` : `${name} could not be archived`);
    }
  };
  const remove = async (close: () => void) => {
    if (deleting || !loaded) return;
    setDeleting(true);
    try {
      const moved = await localData.deleteProject(project.id);
      refreshQueries('projects');
      refreshQueries('project-entries');
      say(deletedText(name, moved));
      close();
      navigate('projects');
    } catch (e) {
      setDeleting(false);
      say(stopOrSwitch(e) ? `${name} is being tracked. Stop or switch first.` : `${name} could not be deleted`);
      close();
    }
  };
  const exportReport = async () => {
    const result = await exportCsv(own, exportFileName(name, range));
    if (result.ok) say(`${result.rows} ${result.rows === 1 ? 'session' : 'sessions'} exported`);
    else if (!result.cancelled) say('The export did not finish');
  };

  const deleteItem: PrMenuItem = tracked
    ? { label: 'Delete project', hint: 'Stop or switch first', disabled: true, danger: true }
    : !loaded
      ? { label: 'Delete project', hint: 'Counting its hours…', disabled: true, danger: true }
      : { label: 'Delete project', hint: hours.hasTime ? 'Its time moves to Unassigned' : 'It has no tracked time', danger: true, onSelect: () => setDialog('delete') };
  const trackItem: PrMenuItem = tracked
    ? { label: 'Tracking now', hint: 'This project is running', disabled: true }
    : dash.tracking
      ? { label: `Switch to ${name}`, hint: `From ${dash.project.name}`, onSelect: () => void dash.switchProject(project.id) }
      : { label: 'Start tracking', hint: 'On this project, now', onSelect: () => void dash.start(project.id) };
  const items: PrMenuItem[] = !project.real
    ? []
    : archived
      ? [{ label: 'Restore project', onSelect: () => void restore() }, deleteItem]
      : [trackItem, tracked ? { label: 'Archive project', hint: 'Stop or switch first', disabled: true } : { label: 'Archive project', hint: 'Keeps every hour', onSelect: () => setDialog('archive') }, deleteItem];
  const Symbol = archived ? Archive : Folder;

  return (
    <section className="pr-page pr-detail" data-page="project" data-project-id={project.id}>
      <div className="pr-detail-head" ref={head}>
        <button type="button" className="pr-back" onClick={() => navigate('projects')}>
          <Icon name="arrow-left" size={15} strokeWidth={2} /> All projects
        </button>
        <header className="pr-heading">
          <div className="pr-title">
            <Symbol size={26} color={project.color} aria-hidden />
            <div>
              <h1>
                {name} {archived ? <StatusChip kind="archived" /> : null}
              </h1>
              <p className="pr-subtitle">{`${projectSubtitleParts(project)[0]} · ${formatRangeLabel(range)}`}</p>
            </div>
          </div>
          <div className="pr-actions">
            <RangePicker value={key} onChange={setKey} label="Project date range" />
            <button type="button" className="pr-icon-button" aria-label="Export project report" title="Export project report" disabled={own.length === 0} onClick={() => void exportReport()}>
              <Icon name="download" size={16} strokeWidth={2} />
            </button>
            {project.real ? (
              archived ? (
                <button type="button" className="pr-button" onClick={() => void restore()}>
                  Restore
                </button>
              ) : (
                <button type="button" className="pr-button" onClick={() => setDialog('edit')}>
                  Edit
                </button>
              )
            ) : null}
            {items.length ? <PrMenu label="More project actions" items={items} /> : null}
          </div>
        </header>
        <PrMetrics
          label={`${name} summary`}
          metrics={[
            { label: 'Tracked', value: formatMinutesShort(totals.total) },
            { label: 'Active %', value: totals.total > 0 ? `${totals.activePercent}%` : '—', note: formatMinutesShort(totals.active) },
            { label: 'Sessions', value: own.length },
            isBillableProject(project) ? { label: 'Billable value', value: formatMoney(totals.earnings, viewer.currency), note: formatMinutesShort(totals.billable) } : null,
          ]}
        />
        <div className="pr-tab-row">
          <PrTabs
            prefix="project-tab"
            label="Project views"
            value={tab}
            onChange={(k) => setTab(k as 'overview' | 'sessions')}
            tabs={[
              { key: 'overview', label: 'Overview' },
              { key: 'sessions', label: 'Time entries', count: own.length },
            ]}
          />
          <button type="button" ref={toggle} className="pr-button" aria-controls="project-context" aria-expanded={sheet} onClick={() => setSheet((s) => !s)}>
            {sheet ? 'Hide details' : 'Show details'}
          </button>
        </div>
      </div>
      <div id="project-tab-panel" role="tabpanel" aria-labelledby={`project-tab-${tab}`}>
        {tab === 'overview' ? (
          <>
            <DailyAllocation records={own} range={shown} caption="Daily time recorded for this project." />
            <PatternGrid records={own} range={shown} />
            <div className="pr-overview-side">
              <TopApps records={own} caption="Detected activity in this project." />
              <ProjectNoteCard project={project} say={say} />
            </div>
            <div className="pr-band">
              <div>
                <h3>The time behind the totals</h3>
                <p>Dates, applications and where each entry stands.</p>
              </div>
              <button type="button" className="pr-button" onClick={() => setTab('sessions')}>
                View time entries
              </button>
            </div>
          </>
        ) : (
          <>
            {project.real ? (
              <p className="pr-band">
                <span>
                  Your time is private: nothing here is <strong>shared</strong> or invoiced.
                </span>
              </p>
            ) : null}
            <SessionLog records={own} />
          </>
        )}
      </div>
      {sheet ? (
        <ProjectDetailsSheet
          project={project}
          currency={viewer.currency}
          topApps={apps.slice(0, 2).map((a) => a.name)}
          onClient={(id) => navigate(`projects/client-${id}`)}
          openSettings={openSettings}
          say={say}
          toggle={toggle}
          top={sheetTop}
          onClose={() => setSheet(false)}
        />
      ) : null}
      {dialog === 'edit' ? (
        <ProjectEditor
          project={project}
          projects={projects}
          clients={active}
          currency={viewer.currency}
          defaultRate={Number(viewer.user?.default_hourly_rate) || 0}
          onClose={() => setDialog(null)}
          onSaved={({ name: saved }) => {
            void afterWrite();
            void refreshQueries('project-entries');
            say(`${saved} saved.`);
          }}
        />
      ) : null}
      {dialog === 'archive' ? (
        <PrConfirm
          verb="Archive"
          eyebrow={name}
          title={`Archive ${name}?`}
          onClose={() => setDialog(null)}
          onConfirm={(close) => {
            close();
            void archive();
          }}
        >
          {archiveText(hours)}
        </PrConfirm>
      ) : null}
      {dialog === 'delete' ? (
        <PrConfirm
          verb="Delete"
          danger
          title={`Delete ${name}?`}
          onClose={() => setDialog(null)}
          onConfirm={(close) => void remove(close)}
          disabled={deleting || !loaded}
          archiveInstead={archived ? undefined : () => setDialog('archive')}
        >
          {deleteText(hours, archived)}
        </PrConfirm>
      ) : null}
    </section>
  );
}
