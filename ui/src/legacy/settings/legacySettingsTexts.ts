// The older Settings page's own texts: the daily-goal panel, the day chips,
// the update line and the focus template row.
import type { UpdateStatus } from '../../kit/services/updater/updateStatus';
import { printMinutes } from '../../settings/settingsModel';
import { spanHours, type WeekDay } from '../../settings/settingsModel';
import { findFocusTemplate } from '../../tracker/focusSessions';

const oneDecimal = (n: number) => (Number.isInteger(n) ? String(n) : n.toFixed(1));

/** "8.5 hrs", "Weekly goal: 42.5 hours" and the window as two 12-hour times. */
export function goalPanel(w: { start: number; end: number }, workdays: number) {
  const hours = spanHours(w);
  return { hours: `${oneDecimal(hours)} hrs`, weekly: `Weekly goal: ${oneDecimal(hours * workdays)} hours`, window: `${printMinutes(w.start, '12h')} – ${printMinutes(w.end, '12h')}` };
}

/** The chips in the order Sunday to Saturday, shown by their initials. */
export const DAY_CHIPS: readonly { day: WeekDay; initial: string }[] = (['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'] as const).map((day) => ({ day, initial: day[0].toUpperCase() }));

/** The line under "Check for updates" after a check was asked for; null while nothing is known. */
export function updateCheckText(s: UpdateStatus): string | null {
  switch (s.phase) {
    case 'checking':
    case 'downloading':
      return 'Checking...';
    case 'ready':
    case 'installing':
      return 'Update downloaded — hit Restart now in the corner banner to apply.';
    case 'none':
    case 'system-managed':
      return 'You are up to date.';
    case 'error':
      return 'Update check failed. Try again later.';
    default:
      return null;
  }
}

/** The active template, else the profile's default one, else "Last selected". */
export function focusTemplateName(activeId: string | null | undefined, defaultId: unknown): string {
  return findFocusTemplate(activeId)?.name ?? findFocusTemplate(typeof defaultId === 'string' ? defaultId : null)?.name ?? 'Last selected';
}
