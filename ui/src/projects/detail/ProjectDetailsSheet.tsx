// The project page's side sheet: description, facts and the rate. Escape or a press outside it
// (not in a dialog or popover) closes it and gives focus back to its toggle.
import { Icon } from '../../kit/components/icons';
import { useEffect, useRef, type RefObject } from 'react';
import { formatMoney } from '../../kit/data/dashboardFormat';
import { UNASSIGNED_ID, type ProjectView } from '../../kit/data/viewModels';
import { ProjectRulesCard } from '../cards/ProjectRulesCard';
import { StatusChip } from '../kit/chips';

export interface SheetProps {
  project: ProjectView;
  currency: string;
  topApps: string[];
  onClient: (id: string) => void;
  openSettings: (tab?: string) => void;
  say: (text: string) => void;
  toggle: RefObject<HTMLButtonElement | null>;
  /** Its offset from the page's top, below the heading. */
  top: number;
  onClose: () => void;
}

export function ProjectDetailsSheet({ project, currency, topApps, onClient, openSettings, say, toggle, top, onClose }: SheetProps) {
  const ref = useRef<HTMLElement>(null);
  useEffect(() => {
    ref.current?.focus();
    const onDown = (e: PointerEvent) => {
      const t = e.target as Node;
      if (ref.current?.contains(t) || toggle.current?.contains(t)) return;
      if ((t as Element).closest?.('dialog[open], .nl-float, [role="listbox"], [role="menu"]')) return;
      onClose();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || document.querySelector('dialog[open]')) return;
      onClose();
      toggle.current?.focus();
    };
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [onClose, toggle]);
  const billing = project.billing === 'hourly' ? `Hourly · ${currency}` : project.billing === 'fixed' ? `Fixed fee · ${formatMoney(project.fee, currency)}` : 'Non-billable';
  return (
    <aside id="project-context" className="pr-sheet" style={{ top }} ref={ref} tabIndex={-1} aria-label="Project details">
      <section className="pr-card">
        <header>
          <h3>Project details</h3>
          <button type="button" className="pr-icon-button" aria-label="Hide details" title="Hide details" onClick={onClose}>
            <Icon name="x" size={15} strokeWidth={2} />
          </button>
        </header>
        <p>{project.description || (project.id === UNASSIGNED_ID ? 'Time recorded without a project.' : 'No description yet.')}</p>
        {project.real ? (
          <dl className="pr-facts">
            <dt>Organization</dt>
            <dd>Just you · private</dd>
            <dt>Client</dt>
            <dd>
              {project.clientId ? (
                <button type="button" className="pr-link" onClick={() => onClient(project.clientId ?? '')}>
                  {project.client}
                </button>
              ) : (
                'No client'
              )}
            </dd>
            <dt>Status</dt>
            <dd>
              <StatusChip kind={project.status.toLowerCase()} />
            </dd>
            <dt>Billing</dt>
            <dd>{billing}</dd>
          </dl>
        ) : null}
      </section>
      {project.billing === 'hourly' && project.rate > 0 ? (
        <section className="pr-card" aria-label="Rate">
          <header>
            <h3>Rate</h3>
            <span className="pr-quiet">Every hour</span>
          </header>
          <p className="pr-rate">
            <strong>{formatMoney(project.rate, currency)}</strong> / hr
          </p>
          <p>Billable value prices every hour on this project at this rate. Correct it with Edit: the new rate applies to every hour, past and future.</p>
        </section>
      ) : null}
      {project.real ? <ProjectRulesCard project={project} topApps={topApps} openSettings={openSettings} say={say} /> : null}
    </aside>
  );
}
