// The Projects page: heading, range, the Projects and Clients tabs and the two "New" dialogs.
import { Icon } from '../../kit/components/icons';
import { useEffect, useRef, useState } from 'react';
import { RangePicker } from '../../kit/controls/RangePicker';
import { refreshQueries } from '../../kit/data/cache';
import { formatRangeLabel } from '../../kit/data/dashboardFormat';
import { useClients, useProjects, useViewer } from '../../kit/data/hooks';
import { useSampleDataNotice } from '../../kit/nav/sampleData';
import { ClientEditor } from '../clients/ClientEditor';
import { ClientsList } from '../clients/ClientsList';
import { ProjectEditor } from '../editor/ProjectEditor';
import { NEW_ACTION_ID } from '../kit/focusHome';
import { PrTabs } from '../kit/PrTabs';
import { resolveRange } from '../../kit/data/ranges';
import { useHeldReport } from '../../dashboard/reportData';
import { useReportRange } from '../../dashboard/reportData';
import { ProjectsList } from './ProjectsList';

type Dialog = { kind: 'project' | 'client'; fromRoute: boolean } | null;

export interface WorkspaceProps {
  segment: string;
  navigate: (route: string, options?: { replace?: boolean }) => void;
  say: (text: string) => void;
}

export function ProjectsWorkspace({ segment, navigate, say }: WorkspaceProps) {
  const tab = segment === 'clients' || segment === 'new-client' ? 'clients' : 'projects';
  const { projects, withUnassigned, refresh } = useProjects();
  const { clients, active } = useClients();
  const viewer = useViewer();
  const [key, setKey] = useReportRange();
  const range = resolveRange(key);
  // The lists need each project's totals and applications alone: the store's summary of the range.
  const { records } = useHeldReport(range);
  const [fresh, setFresh] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(() => (segment === 'new-project' ? { kind: 'project', fromRoute: true } : segment === 'new-client' ? { kind: 'client', fromRoute: true } : null));
  const tabRef = useRef(tab);
  tabRef.current = tab;
  // Every figure here is the person's own: the frame's sample-data note stays off.
  useSampleDataNotice(false);

  useEffect(() => {
    if (segment === 'new-project') setDialog({ kind: 'project', fromRoute: true });
    else if (segment === 'new-client') setDialog({ kind: 'client', fromRoute: true });
  }, [segment]);

  const closeDialog = () => {
    const fromRoute = dialog?.fromRoute;
    setDialog(null);
    if (fromRoute) navigate(tabRef.current === 'clients' ? 'projects/clients' : 'projects', { replace: true });
  };
  const rangeLabel = formatRangeLabel(range);
  const defaultRate = Number(viewer.user?.default_hourly_rate) || 0;

  return (
    <section className="pr-page" data-page="projects">
      <header className="pr-heading">
        <div>
          <p className="pr-eyebrow">Your work</p>
          <h1>Projects</h1>
          <p className="pr-subtitle">{`Time and billable value · ${rangeLabel}`}</p>
        </div>
        <div className="pr-actions">
          <RangePicker value={key} onChange={setKey} label="Project date range" />
          <button type="button" id={NEW_ACTION_ID} className="pr-button is-primary" onClick={() => setDialog({ kind: tab === 'clients' ? 'client' : 'project', fromRoute: false })}>
            <Icon name="plus" size={16} strokeWidth={2} />
            {tab === 'clients' ? 'New client' : 'New project'}
          </button>
        </div>
      </header>
      <div className="pr-tab-row">
        <PrTabs
          prefix="pr-ws-tab"
          label="Projects and clients"
          value={tab}
          onChange={(next) => navigate(next === 'projects' ? 'projects' : `projects/${next}`, { replace: true })}
          tabs={[
            { key: 'projects', label: 'Projects', count: projects.filter((p) => p.status !== 'Archived').length },
            { key: 'clients', label: 'Clients', count: active.length },
          ]}
        />
        <span className="pr-quiet">{rangeLabel}</span>
      </div>
      <div id="pr-ws-tab-panel" role="tabpanel" aria-labelledby={`pr-ws-tab-${tab}`} key={tab}>
        {tab === 'projects' ? (
          <ProjectsList range={range} records={records} projects={withUnassigned} clients={clients} onProject={(id) => navigate(`projects/${id}`)} fresh={fresh} currency={viewer.currency} />
        ) : (
          <ClientsList range={range} records={records} clients={clients} projects={projects} currency={viewer.currency} navigate={navigate} onNew={() => setDialog({ kind: 'client', fromRoute: false })} fresh={fresh} />
        )}
      </div>
      {dialog?.kind === 'project' ? (
        <ProjectEditor
          projects={projects}
          clients={active}
          currency={viewer.currency}
          defaultRate={defaultRate}
          onClose={closeDialog}
          onSaved={({ id, name }) => {
            setFresh(id);
            void refresh();
            void refreshQueries('projects');
            say(`${name} created. It appears in every picker.`);
          }}
        />
      ) : null}
      {dialog?.kind === 'client' ? (
        <ClientEditor
          currency={viewer.currency}
          onClose={closeDialog}
          onSaved={({ id, name }) => {
            setFresh(id);
            void refreshQueries('clients');
            say(`${name} added. Pick it as the client when you create or edit a project.`);
          }}
        />
      ) : null}
    </section>
  );
}
