// The hover card's content for one calendar session or a group of short ones,
// shared by the time grid and the List view.
import { projectById } from '../../kit/data/viewModels';
import type { SessionGroup } from '../../kit/timeline/geometry';
import { detailSlices, sessionLabel, type CalendarSession } from '../../kit/timeline/noteSlices';
import type { NoteSpan } from '../../kit/timeline/noteSpans';
import { blockDetails } from '../../kit/timeline/sessionDetail';
import { FactsCard } from '../../kit/timeline/SessionFacts';
import type { TimeFormat } from '../../kit/services/timeFormat';

export function HoverFacts({ item, format, spans }: { item: CalendarSession | SessionGroup; format: TimeFormat; spans: readonly NoteSpan[] }) {
  const group = 'kind' in item && item.kind === 'group' ? (item as SessionGroup) : null;
  const members = (group ? group.members : [item]) as CalendarSession[];
  const projects = [...new Set(members.map((m) => m.projectId))].map((id) => projectById(id));
  if (group) {
    const details = blockDetails(group, null, spans);
    return <FactsCard details={details} title={`${group.count} short sessions`} projects={projects} slices={detailSlices(details)} timeFormat={format} hint="Click to see each session" />;
  }
  const s = members[0];
  const label = sessionLabel(s);
  return <FactsCard details={blockDetails(s, null, s.notes)} title={label.noted ? label.text : 'No note yet'} subtitle={s.appName} projects={projects} slices={s.slices} timeFormat={format} hint="Click for the session’s details" />;
}
