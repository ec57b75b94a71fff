// The page of one client: its projects and sessions over the report range, details, note and the
// client actions.
import { Icon } from '../../kit/components/icons';
import { useState } from 'react';
import { RangePicker } from '../../kit/controls/RangePicker';
import { refreshQueries } from '../../kit/data/cache';
import { formatMoney, formatRangeLabel } from '../../kit/data/dashboardFormat';
import { useClients, useProjects, useViewer } from '../../kit/data/hooks';
import { formatMinutesShort } from '../../kit/data/ranges';
import { appTotals, filterRecords, summarizeRecords } from '../../kit/data/summaries';
import { getBillingPrefs } from '../../kit/data/viewModels';
import { localData } from '../../kit/data/localData';
import { ClientMonogram, StatusChip } from '../kit/chips';
import { PrConfirm } from '../kit/PrConfirm';
import { PrMenu } from '../kit/PrMenu';
import { PrMetrics } from '../kit/PrMetrics';
import { PrTabs } from '../kit/PrTabs';
import { ProjectRow } from '../kit/ProjectRow';
import { SessionLog } from '../../dashboard/reportCards';
import { resolveRange } from '../../kit/data/ranges';
import { useHeldRecords } from '../../dashboard/reportData';
import { useReportRange } from '../../dashboard/reportData';
import { billableValueNote } from '../workspace/ProjectsList';
import { ClientEditor } from './ClientEditor';
import { ClientNoteCard } from './ClientNoteCard';

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function ClientDetailPage({ clientId, navigate, say }: { clientId: string; navigate: (route: string, options?: { replace?: boolean }) => void; say: (text: string) => void }) {
  const { clients, reading } = useClients();
  const { projects } = useProjects();
  const viewer = useViewer();
  const [key, setKey] = useReportRange();
  const range = resolveRange(key);
  const { records } = useHeldRecords(range);
  const [tab, setTab] = useState<'projects' | 'sessions'>('projects');
  const [dialog, setDialog] = useState<'edit' | 'archive' | 'delete' | null>(null);
  const client = clients.find((c) => c.id === clientId);
  if (!client) {
    if (reading) return <section className="pr-page" aria-busy="true" />;
    return (
      <section className="pr-page pr-gone">
        <button type="button" className="pr-back" onClick={() => navigate('projects/clients')}>
          <Icon name="arrow-left" size={15} strokeWidth={2} /> All clients
        </button>
        <h1>Client not found</h1>
        <p>It is not on this device. Archived clients stay in the Archived list.</p>
        <button type="button" className="pr-button" onClick={() => navigate('projects/clients')}>
          Back to clients
        </button>
      </section>
    );
  }
  const own = projects.filter((p) => p.clientId === client.id);
  const ids = new Set(own.map((p) => p.id));
  const inRange = filterRecords(records, range).filter((r) => ids.has(r.projectId));
  const totals = summarizeRecords(inRange);
  const archived = client.status === 'Archived';
  const label = formatRangeLabel(range);
  const name = client.name;

  const act = async (run: () => Promise<unknown>, ok: string, fail: string, then?: () => void) => {
    try {
      await run();
      refreshQueries('clients');
      refreshQueries('projects');
      say(ok);
      then?.();
    } catch {
      say(fail);
    }
  };
  return (
    <section className="pr-page pr-detail" data-page="client" data-client-id={client.id}>
      <button type="button" className="pr-back" onClick={() => navigate('projects/clients')}>
        <Icon name="arrow-left" size={15} strokeWidth={2} /> All clients
      </button>
      <header className="pr-heading">
        <div className="pr-title">
          <ClientMonogram initials={client.initials} large />
          <div>
            <h1>
              <bdi>{name}</bdi> {archived ? <StatusChip kind="archived" /> : null}
            </h1>
            <p className="pr-subtitle">{[plural(own.length, 'project', 'projects'), viewer.currency, label].join(' · ')}</p>
          </div>
        </div>
        <div className="pr-actions">
          <RangePicker value={key} onChange={setKey} label="Client date range" />
          <button type="button" className="pr-button" onClick={() => setDialog('edit')}>
            Edit
          </button>
          <PrMenu
            label="More client actions"
            items={[
              archived
                ? { label: 'Restore client', onSelect: () => void act(() => localData.restoreClient(client.id), `${name} is back in the client pickers.`, `${name} could not be restored`) }
                : { label: 'Archive client', hint: 'Keeps its projects', onSelect: () => setDialog('archive') },
              { label: 'Delete client', danger: true, hint: own.length ? 'Its projects stay, with no client' : 'It has no projects', onSelect: () => setDialog('delete') },
            ]}
          />
        </div>
      </header>
      <PrMetrics
        label={`${name} summary`}
        metrics={[
          { label: 'Tracked', value: formatMinutesShort(totals.total) },
          { label: 'Billable', value: formatMinutesShort(totals.billable), note: label },
          { label: 'Billable value', value: formatMoney(totals.earnings, viewer.currency) },
          { label: 'Sessions', value: inRange.length },
        ]}
      />
      <div className="pr-detail-grid">
        <div>
          <PrTabs
            prefix="client-tab"
            label="Client views"
            value={tab}
            onChange={(k) => setTab(k as 'projects' | 'sessions')}
            tabs={[
              { key: 'projects', label: 'Projects', count: own.length },
              { key: 'sessions', label: 'Time entries', count: inRange.length },
            ]}
          />
          <div id="client-tab-panel" role="tabpanel" aria-labelledby={`client-tab-${tab}`}>
            {tab === 'projects' ? (
              own.length ? (
                <div className="pr-rows" role="list" aria-label={`${name} projects`}>
                  {own.map((p) => {
                    const rs = inRange.filter((r) => r.projectId === p.id);
                    return <ProjectRow key={p.id} project={p} totals={summarizeRecords(rs)} apps={appTotals(rs)} share={totals.total} onOpen={(id) => navigate(`projects/${id}`)} currency={viewer.currency} />;
                  })}
                  <p className="pr-footnote">{billableValueNote(getBillingPrefs().billIdle)}</p>
                </div>
              ) : (
                <div className="pr-empty">
                  <h3>No projects yet</h3>
                  <p>{`Pick ${name} as the client when you create or edit a project.`}</p>
                </div>
              )
            ) : (
              <SessionLog records={inRange} />
            )}
          </div>
        </div>
        <aside aria-label={`${name} details`}>
          <section className="pr-card">
            <h3>Client details</h3>
            <dl className="pr-facts">
              <dt>Contact</dt>
              <dd>{client.contact || '—'}</dd>
              <dt>Email</dt>
              <dd>{client.email || '—'}</dd>
              <dt>Default rate</dt>
              <dd>{client.rate > 0 ? <>{`${formatMoney(client.rate, viewer.currency)} / hr`} <small>new projects start here</small></> : '—'}</dd>
              <dt>Currency</dt>
              <dd>
                {viewer.currency} <small>one for your workspace</small>
              </dd>
            </dl>
          </section>
          <ClientNoteCard key={client.id} client={client} say={say} />
        </aside>
      </div>
      {dialog === 'edit' ? (
        <ClientEditor
          client={client}
          currency={viewer.currency}
          onClose={() => setDialog(null)}
          onSaved={({ name: saved }) => {
            void refreshQueries('clients');
            say(`${saved} saved.`);
          }}
        />
      ) : null}
      {dialog === 'archive' ? (
        <PrConfirm
          verb="Archive"
          title={`Archive ${name}?`}
          onClose={() => setDialog(null)}
          onConfirm={(close) => {
            close();
            void act(() => localData.archiveClient(client.id), `${name} archived. Its projects keep every hour.`, `${name} could not be archived`);
          }}
        >
          {`It leaves the client pickers. Its ${own.length} ${own.length === 1 ? 'project keeps' : 'projects keep'} the client and every hour. You can restore it any time.`}
        </PrConfirm>
      ) : null}
      {dialog === 'delete' ? (
        <PrConfirm
          verb="Delete"
          danger
          title={`Delete ${name}?`}
          onClose={() => setDialog(null)}
          onConfirm={(close) => {
            close();
            void act(() => localData.deleteClient(client.id), `${name} deleted.`, `${name} could not be deleted`, () => navigate('projects/clients'));
          }}
          archiveInstead={archived ? undefined : () => setDialog('archive')}
        >
          {own.length ? `Its ${own.length} ${own.length === 1 ? 'project stays' : 'projects stay'} with every hour, and no client. This cannot be undone.` : 'It has no projects, so nothing else changes. This cannot be undone.'}
        </PrConfirm>
      ) : null}
    </section>
  );
}
