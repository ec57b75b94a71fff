// The pure parts of the project page's note and rules cards.
import type { AppRule } from '../../kit/data/records';
import type { NoteView } from '../../kit/data/dashboardStores';

/** "an app you choose"; "Slack"; "Slack or Figma"; "Slack, Figma or Zoom". */
export function joinAppNames(names: readonly string[]): string {
  if (names.length === 0) return 'an app you choose';
  if (names.length === 1) return names[0];
  return `${names.slice(0, -1).join(', ')} or ${names[names.length - 1]}`;
}

export interface ProjectRules {
  mine: AppRule[];
  others: AppRule[];
  /** Auto-start shows "on" when any of this project's rules triggers. */
  on: boolean;
  /** The trigger state a newly bound rule takes: the card's, or on for a project without rules. */
  target: boolean;
}

export function projectRules(rules: readonly AppRule[], projectId: string): ProjectRules {
  const mine = rules.filter((r) => r.project_id === projectId);
  const others = rules.filter((r) => r.project_id !== projectId);
  const on = mine.some((r) => r.trigger_enabled);
  return { mine, others, on, target: mine.length === 0 ? true : on };
}

/** The project's note: the newest with its project id (none for the time without a project) and text. */
export function projectNote(notes: readonly NoteView[], projectId: string | null): NoteView | null {
  const sorted = [...notes].sort((a, b) => (a.noteTime < b.noteTime ? 1 : a.noteTime > b.noteTime ? -1 : 0));
  return sorted.find((n) => (n.projectId ?? null) === projectId && n.text.trim() !== '') ?? null;
}

export type NoteSave = { kind: 'none' } | { kind: 'update'; note: NoteView; body: string } | { kind: 'create'; body: string };

/** What saving the typed text does: nothing for an empty or unchanged text, else update or create. */
export function noteSave(typed: string, existing: NoteView | null): NoteSave {
  const body = typed.trim();
  if (!body || body === existing?.text.trim()) return { kind: 'none' };
  return existing ? { kind: 'update', note: existing, body } : { kind: 'create', body };
}

/** The check-in row of the rules card. */
export function checkInText(profile: Readonly<Record<string, unknown>> | null | undefined, suppressed: Readonly<Record<string, boolean>>, projectId: string): string {
  const enabled = profile?.project_check_in_enabled;
  if (enabled === false || enabled === 0) return 'Off · your default';
  if (suppressed[projectId]) return 'Off for this project';
  const every = Number(profile?.project_check_in_interval_minutes);
  return `Every ${Number.isFinite(every) && every > 0 ? every : 15} minutes · your default`;
}
