// The Clients tab: each client with its projects, tracked time, value and default rate.
import { Icon } from '../../kit/components/icons';
import { useState } from 'react';
import { formatMoney, formatRangeLabel } from '../../kit/data/dashboardFormat';
import { formatMinutesShort } from '../../kit/data/ranges';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { filterRecords, summarizeRecords } from '../../kit/data/summaries';
import type { ClientView, ProjectView } from '../../kit/data/viewModels';
import { ClientMonogram } from '../kit/chips';
import { STATUS_OPTIONS } from '../kit/confirmFooter';
import { PrEmpty } from '../kit/focusHome';
import { Segment } from '../kit/Segment';
import { clientsWithProjects, projectsWithoutClient } from './clientFigures';

export interface ClientsListProps {
  range: { start: string; end: string };
  records: readonly SessionRecord[];
  clients: readonly ClientView[];
  projects: readonly ProjectView[];
  currency: string;
  navigate: (route: string) => void;
  onNew: () => void;
  fresh: string | null;
}

const Chips = ({ projects }: { projects: readonly ProjectView[] }) =>
  projects.length ? (
    <span className="pr-chips">
      {projects.map((p) => (
        <span key={p.id} className="pr-project-chip">
          <span className="pr-dot" style={{ background: p.color }} />
          {p.name}
        </span>
      ))}
    </span>
  ) : (
    <span className="pr-quiet">No projects yet</span>
  );

export function ClientsList({ range, records, clients, projects, currency, navigate, onNew, fresh }: ClientsListProps) {
  const [status, setStatus] = useState<'active' | 'archived'>('active');
  const inRange = filterRecords(records, range);
  const label = formatRangeLabel(range);
  const newButton = (
    <button type="button" className="pr-button is-primary" onClick={onNew}>
      <Icon name="plus" size={16} strokeWidth={2} /> New client
    </button>
  );
  if (clients.length === 0) {
    return (
      <PrEmpty>
        <h3>No clients yet</h3>
        <p>A client is optional. Projects work fine without one.</p>
        {newButton}
      </PrEmpty>
    );
  }
  const shown = clientsWithProjects(
    clients.filter((c) => (status === 'archived' ? c.status === 'Archived' : c.status !== 'Archived')),
    projects,
    inRange,
  );
  const loose = projectsWithoutClient(projects);
  const looseIds = new Set(loose.map((p) => p.id));
  const looseTotals = summarizeRecords(inRange.filter((r) => looseIds.has(r.projectId)));
  return (
    <div className="pr-clients">
      {clients.some((c) => c.status === 'Archived') ? (
        <Segment
          label="Client status"
          value={status}
          onChange={setStatus}
          options={STATUS_OPTIONS}
        />
      ) : null}
      <div className="pr-list-head pr-clients-grid" aria-hidden>
        <span>Client</span>
        <span>Projects</span>
        <span>Tracked</span>
        <span>Billable value</span>
        <span>Default rate</span>
      </div>
      {shown.length === 0 ? (
        status === 'archived' ? (
          <div className="pr-empty">
            <h3>Nothing archived</h3>
            <p>Archived clients keep their projects and leave the client pickers.</p>
          </div>
        ) : (
          <PrEmpty>
            <h3>No active clients</h3>
            <p>Your clients are archived. Restore one from Archived, or add a new one.</p>
            {newButton}
          </PrEmpty>
        )
      ) : (
        shown.map(({ client, projects: own, totals }) => (
          <button
            key={client.id}
            type="button"
            aria-label={`Open ${client.name}`}
            className={['pr-row', 'pr-clients-grid', client.status === 'Archived' ? 'is-archived' : '', client.id === fresh ? 'pr-row-fresh' : ''].filter(Boolean).join(' ')}
            onClick={() => navigate(`projects/client-${client.id}`)}
          >
            <span className="pr-row-identity">
              <ClientMonogram initials={client.initials} />
              <span>
                <bdi className="pr-row-name">{client.name}</bdi>
                <span className="pr-row-sub">
                  {client.contact || client.email || 'No contact yet'}
                  {client.status === 'Archived' ? ' · Archived' : ''}
                </span>
              </span>
            </span>
            <Chips projects={own} />
            <span>
              {formatMinutesShort(totals.total)}
              <small>{`${formatMinutesShort(totals.billable)} billable`}</small>
            </span>
            <span>
              {formatMoney(totals.earnings, currency)}
              <small>{label}</small>
            </span>
            <span>
              {client.rate > 0 ? formatMoney(client.rate, currency) : '—'}
              <small>{client.rate > 0 ? 'per hour' : 'No default rate'}</small>
            </span>
          </button>
        ))
      )}
      {status === 'active' && loose.length > 0 ? (
        <div className="pr-row pr-clients-grid is-quiet" role="group" aria-label="Time without a client">
          <span className="pr-row-identity">
            <ClientMonogram initials="–" />
            <span>
              <span className="pr-row-name">No client</span>
              <span className="pr-row-sub">Projects without a client</span>
            </span>
          </span>
          <Chips projects={loose} />
          <span>{formatMinutesShort(looseTotals.total)}</span>
          <span>—</span>
          <span>—</span>
        </div>
      ) : null}
      <p className="pr-footnote">{`A client is optional. Amounts are in ${currency}, one currency for your workspace.`}</p>
    </div>
  );
}
