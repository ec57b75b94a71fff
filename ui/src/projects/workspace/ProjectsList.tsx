// The Projects tab: search, status and client filters, the summary strip and one row per project.
import { Icon } from '../../kit/components/icons';
import { useState } from 'react';
import { formatMoney, formatRangeLabel } from '../../kit/data/dashboardFormat';
import { formatMinutesShort } from '../../kit/data/ranges';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { appTotals, filterRecords, summarizeRecords } from '../../kit/data/summaries';
import { getBillingPrefs, UNASSIGNED_ID, type ClientView, type ProjectView } from '../../kit/data/viewModels';
import { Select } from '../../kit/controls/Select';
import { ProjectRow } from '../kit/ProjectRow';
import { STATUS_OPTIONS } from '../kit/confirmFooter';
import { Segment } from '../kit/Segment';

export const billableValueNote = (billIdle: boolean) =>
  `Billable value counts ${billIdle ? 'active and idle' : 'active'} time at each project’s rate, and a fixed fee once its project has time. It is not an invoice.`;

export interface ProjectsListProps {
  range: { start: string; end: string };
  records: readonly SessionRecord[];
  projects: readonly ProjectView[];
  clients: readonly ClientView[];
  onProject: (id: string) => void;
  fresh: string | null;
  currency: string;
}

export function visibleProjects(projects: readonly ProjectView[], clients: readonly ClientView[], status: 'active' | 'archived', clientFilter: string, search: string) {
  const filter = clientFilter === 'all' || clientFilter === 'none' || clients.some((c) => c.id === clientFilter) ? clientFilter : 'all';
  const q = search.trim().toLowerCase();
  const ordered = [...projects.filter((p) => p.id !== UNASSIGNED_ID), ...projects.filter((p) => p.id === UNASSIGNED_ID)];
  return ordered.filter((p) => {
    if ((p.status === 'Archived') !== (status === 'archived')) return false;
    if (filter === 'none' && p.clientId) return false;
    if (filter !== 'all' && filter !== 'none' && p.clientId !== filter) return false;
    return [p.name, p.client ?? '', p.description].join(' ').toLowerCase().includes(q);
  });
}

export function ProjectsList({ range, records, projects, clients, onProject, fresh, currency }: ProjectsListProps) {
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<'active' | 'archived'>('active');
  const [clientFilter, setClientFilter] = useState('all');
  const inRange = filterRecords(records, range);
  const totals = summarizeRecords(inRange);
  const rows = visibleProjects(projects, clients, status, clientFilter, search);
  const counted = rows.filter((p) => p.id !== UNASSIGNED_ID).length;
  const withActivity = projects.filter((p) => p.id !== UNASSIGNED_ID && inRange.some((r) => r.projectId === p.id)).length;
  const effectiveFilter = clientFilter === 'all' || clientFilter === 'none' || clients.some((c) => c.id === clientFilter) ? clientFilter : 'all';
  const label = formatRangeLabel(range);

  return (
    <div className="pr-projects">
      <section className="pr-summary" aria-label="Projects summary">
        <div>
          <span>Time across your projects</span>
          <strong>{formatMinutesShort(totals.total)}</strong>
          <small>{label}</small>
        </div>
        <div>
          <span>Projects with activity</span>
          <strong>{`${withActivity} projects`}</strong>
          <small>Unassigned time stays visible below</small>
        </div>
        <div>
          <span>Billable value</span>
          <strong>{formatMoney(totals.earnings, currency)}</strong>
          <small>{`${formatMinutesShort(totals.billable)} billable`}</small>
        </div>
      </section>
      <div className="pr-toolbar">
        <label className="pr-search">
          <Icon name="search" size={15} strokeWidth={2} />
          <input value={search} placeholder="Find a project or client" aria-label="Search projects" onChange={(e) => setSearch(e.target.value)} />
          {search ? (
            <button type="button" className="pr-icon-button" aria-label="Clear project search" onClick={() => setSearch('')}>
              <Icon name="x" size={14} strokeWidth={2} />
            </button>
          ) : null}
        </label>
        <Segment
          label="Project status"
          value={status}
          onChange={setStatus}
          options={STATUS_OPTIONS}
        />
        <Select
          variant="field"
          label="Filter projects by client"
          value={effectiveFilter}
          onChange={setClientFilter}
          options={[
            { key: 'all', label: 'All clients' },
            { key: 'none', label: 'No client' },
            ...clients.map((c) => ({ key: c.id, label: c.status === 'Archived' ? `${c.name} (archived)` : c.name })),
          ]}
        />
        <span className="pr-count">{`${counted} ${counted === 1 ? 'project' : 'projects'}`}</span>
      </div>
      <div className="pr-list-head" aria-hidden>
        <span>Project</span>
        <span>Applications</span>
        <span>Tracked</span>
        <span>Billable value</span>
      </div>
      {rows.length === 0 ? (
        status === 'archived' && !search && effectiveFilter === 'all' ? (
          <div className="pr-empty">
            <h3>Nothing archived</h3>
            <p>Archived projects keep every hour and leave the pickers.</p>
          </div>
        ) : (
          <div className="pr-empty">
            <h3>No projects found</h3>
            <p>Try another name or a different client.</p>
            <button
              type="button"
              className="pr-button"
              onClick={() => {
                setSearch('');
                setClientFilter('all');
              }}
            >
              Clear filters
            </button>
          </div>
        )
      ) : (
        <div className="pr-rows">
          {rows.map((p) => {
            const own = inRange.filter((r) => r.projectId === p.id);
            return <ProjectRow key={p.id} project={p} totals={summarizeRecords(own)} apps={appTotals(own)} share={totals.total} onOpen={onProject} currency={currency} className={p.id === fresh ? 'pr-row-fresh' : undefined} />;
          })}
        </div>
      )}
      <p className="pr-footnote">{billableValueNote(getBillingPrefs().billIdle)}</p>
    </div>
  );
}
