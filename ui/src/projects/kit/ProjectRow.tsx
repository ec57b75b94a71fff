// One project in a list: identity, its applications, tracked time with a bar, and its value.
import { Archive, Folder } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { AppIcon } from '../../kit/controls/AppIcon';
import { formatDateShort, formatMoney } from '../../kit/data/dashboardFormat';
import { currentDayKey, formatMinutesShort } from '../../kit/data/ranges';
import type { Summary } from '../../kit/data/summaries';
import type { ProjectView } from '../../kit/data/viewModels';
import { isBillableProject, projectSubtitleParts } from './projectFacts';

export interface StackApp {
  id: string;
  name: string;
  iconKey?: string;
}

export function AppStack({ apps }: { apps: readonly StackApp[] }) {
  if (apps.length === 0) return <span className="pr-app-stack is-empty">—</span>;
  return (
    <span className="pr-app-stack">
      {apps.slice(0, 3).map((a) => (
        <span key={a.id} title={a.name}>
          <AppIcon name={a.id} label={a.name} iconKey={a.iconKey} size={22} />
        </span>
      ))}
    </span>
  );
}

export interface ProjectRowProps {
  project: ProjectView;
  totals: Summary;
  apps: readonly StackApp[];
  share: number;
  onOpen: (id: string) => void;
  currency?: string;
  today?: string;
  className?: string;
}

export function ProjectRow({ project, totals, apps, share, onOpen, currency = 'USD', today = currentDayKey(), className }: ProjectRowProps) {
  const archived = project.status === 'Archived';
  const sub = [...projectSubtitleParts(project), ...(archived ? [`Archived ${formatDateShort(project.archived ?? today)}`] : [])].join(' · ');
  const width = share > 0 ? Math.min(100, (totals.total / share) * 100) : 0;
  const value = isBillableProject(project) ? formatMoney(totals.earnings, currency) : '—';
  const basis =
    project.billing === 'hourly' && isBillableProject(project)
      ? `${formatMoney(project.rate, currency)} / hr`
      : project.billing === 'fixed'
        ? `Fixed fee · ${formatMoney(project.fee, currency)}`
        : 'Non-billable';
  const Symbol = archived ? Archive : Folder;
  return (
    <button type="button" className={['pr-row', archived ? 'is-archived' : '', className ?? ''].filter(Boolean).join(' ')} aria-label={`Open ${project.name}`} data-project-id={project.id} onClick={() => onOpen(project.id)}>
      <span className="pr-row-identity">
        <Symbol size={18} color={project.color} aria-hidden />
        <span>
          <span className="pr-row-name">{project.name}</span>
          <span className="pr-row-sub">{sub}</span>
        </span>
      </span>
      <AppStack apps={apps} />
      <span className="pr-row-time">
        <span className="pr-row-tracked">{formatMinutesShort(totals.total)}</span>
        <span className="pr-row-bar">
          <span style={{ width: `${width}%`, background: project.color }} />
        </span>
      </span>
      <span className="pr-row-value">
        <span className="pr-row-money">{value}</span>
        <span className="pr-row-basis">{basis}</span>
      </span>
      <Icon name="arrow-right" size={16} strokeWidth={2} />
    </button>
  );
}
