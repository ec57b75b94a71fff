// Context switching: changes of project and handoffs between apps inside one
// project, the most frequent handoff and the latest day's visits.
import { useState } from 'react';
import { ArrowRight } from 'lucide-react';
import { AppIcon } from '../../../kit/controls/AppIcon';
import { useCachedQuery } from '../../../kit/data/cache';
import { iconsDirLoader } from '../../../kit/data/loaders';
import { projectById } from '../../../kit/data/viewModels';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { formatMinutes, type TimeFormat } from '../../../kit/services/timeFormat';
import { MethodNote } from '../shared/MethodNote';
import { useCountUp } from '../shared/useCountUp';
import { useCountBox } from '../shared/countBox';
import type { FocusFacts } from './focusFacts';

const KIND_TEXT = { context: 'New context', supporting: 'Supporting handoff', start: 'Session begins' } as const;

export function ContextSwitchingCard({ facts, loading, format }: { facts: FocusFacts; loading: boolean; format: TimeFormat }) {
  const contextChanges = useCountUp(facts.contextChanges, { ready: facts.hasVisits });
  const appHandoffs = useCountUp(facts.appHandoffs, { ready: facts.hasVisits });
  // The two numbers count together, in one box that keeps its size meanwhile.
  const metrics = useCountBox<HTMLDivElement>(contextChanges !== facts.contextChanges || appHandoffs !== facts.appHandoffs);
  const icons = useCachedQuery('icons-dir', iconsDirLoader).data ?? null;
  const [open, setOpen] = useState(false);
  const trace = facts.latestTrace;
  const shown = trace.slice(-7);
  const earlier = trace.length - shown.length;
  const number = (n: number) => (facts.hasVisits ? n : '—');
  return (
    <section className="nl-card nl-context">
      <header className="nl-card-head">
        <h2>Context switching</h2>
        <MethodNote title="What counts as a context change">
          <p>A change of project counts as a context change. Moving between apps within that project counts as a supporting handoff.</p>
          <p>Visits come from the order of apps recorded in your sessions. A window-title update never counts.</p>
          <p>Fewer changes can mean longer stretches of work, but meetings and collaboration may require switching. No good/bad threshold is assumed.</p>
        </MethodNote>
      </header>
      <div className="nl-metrics" ref={metrics}>
        <p className="nl-metric">
          <strong>{number(contextChanges)}</strong> context changes
        </p>
        <p className="nl-metric">
          <strong>{number(appHandoffs)}</strong> supporting app handoffs
        </p>
      </div>
      {facts.handoff ? (
        <div className="nl-handoff">
          <AppIcon name={facts.handoff.from.name} iconKey={facts.handoff.from.iconKey} iconsDir={icons} size={24} />
          <ArrowRight size={16} aria-hidden />
          <AppIcon name={facts.handoff.to.name} iconKey={facts.handoff.to.iconKey} iconsDir={icons} size={24} />
          <span>
            <strong>
              {facts.handoff.from.name} → {facts.handoff.to.name}
            </strong>
            <span className="nl-caption"> Same project. Still in the same context.</span>
          </span>
        </div>
      ) : loading ? (
        <p>
          Reading your app visits… <span className="nl-caption">The order of the apps you used, from your sessions.</span>
        </p>
      ) : (
        <p>
          No app handoffs in this period yet <span className="nl-caption">Moving between apps inside one project shows here.</span>
        </p>
      )}
      <button type="button" className="nl-link" aria-expanded={open} onClick={() => setOpen(!open)}>
        Context timeline{trace.length ? ` · ${formatDateLabel(trace[0].date, 'en-GB', { day: 'numeric', month: 'short' })}` : ''}
      </button>
      {open ? (
        trace.length ? (
          <ol className="nl-trace">
            {earlier > 0 ? (
              <li className="nl-caption">
                {earlier} earlier {earlier === 1 ? 'visit' : 'visits'} that day
              </li>
            ) : null}
            {shown.map((v, i) => (
              <li key={i} className={v.kind === 'context' ? 'is-context' : undefined}>
                <span>{formatMinutes(v.minute, format)}</span>
                <AppIcon name={v.name} iconKey={v.iconKey} iconsDir={icons} size={16} />
                <span>{projectById(v.context).name}</span>
                <span className="nl-caption">{KIND_TEXT[v.kind]}</span>
              </li>
            ))}
          </ol>
        ) : (
          <p className="nl-caption">{loading ? 'Reading your app visits…' : 'No app visits in this period yet.'}</p>
        )
      ) : null}
    </section>
  );
}
