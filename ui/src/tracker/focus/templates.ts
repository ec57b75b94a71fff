// Focus templates: how a work entry divides into focus blocks and breaks.

export interface FocusTemplate {
  id: string;
  name: string;
  type: 'preset' | 'custom';
  workDuration: number | null;
  breakDuration: number | null;
  shortLabel: string;
  color: string;
  isDefault: boolean;
  description: string;
}

const t = (id: string, name: string, type: FocusTemplate['type'], work: number | null, brk: number | null, shortLabel: string, color: string, isDefault: boolean, description: string): FocusTemplate => ({
  id,
  name,
  type,
  workDuration: work,
  breakDuration: brk,
  shortLabel,
  color,
  isDefault,
  description,
});

export const FOCUS_TEMPLATES: readonly FocusTemplate[] = [
  t('pomodoro', 'Pomodoro', 'preset', 25, 5, '25m-5m', '#EF4444', false, 'Classic 25-minute work blocks with 5-minute breaks'),
  t('deep-work', 'Deep Work', 'preset', 50, 10, '50m-10m', '#8B5CF6', true, 'Extended 50-minute focus blocks with 10-minute breaks'),
  t('sprint', 'Sprint', 'preset', 15, 3, '15m-3m', '#10B981', false, 'Quick 15-minute sprints with short 3-minute breaks'),
  t('52-17', '52/17', 'preset', 52, 17, '52m-17m', '#3B82F6', false, 'Research-backed 52-minute work with 17-minute breaks'),
];

export const HIDDEN_FOCUS_TEMPLATES: readonly FocusTemplate[] = [
  t('custom', 'Custom', 'custom', null, null, 'Freeform', '#C77D4C', false, 'Freeform focus session with no structured breaks'),
  t('testing', 'Testing', 'preset', 0.5, 10 / 60, '30s-10s', '#22C55E', false, 'Short cycles for debugging break/DB logic (temporary)'),
  t('ultradian', 'Ultradian', 'preset', 90, 20, '90m-20m', '#F59E0B', false, 'Ultradian rhythm: 90-minute deep focus with 20-minute breaks'),
  t('timeboxing', 'Timeboxing', 'preset', 60, 10, '60m-10m', '#EC4899', false, 'Standard 60-minute time blocks with 10-minute breaks'),
];

export const defaultFocusTemplate: FocusTemplate = FOCUS_TEMPLATES.find((x) => x.isDefault) ?? FOCUS_TEMPLATES[0];

export function findFocusTemplate(id: string | null | undefined): FocusTemplate | undefined {
  if (!id) return undefined;
  return FOCUS_TEMPLATES.find((x) => x.id === id) ?? HIDDEN_FOCUS_TEMPLATES.find((x) => x.id === id);
}
