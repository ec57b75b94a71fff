// Which focus template the tracker follows: one of the offered presets, or
// durations of the user's own ("custom"). The profile's default decides once,
// until the user picks; what is in force is given back to the provider as the
// active template, so a profile without a default gets the first preset.
import { FOCUS_TEMPLATES, findFocusTemplate, type FocusTemplate } from './templates';

/** Focus and break minutes. */
export interface FocusDurations {
  workDuration: number;
  breakDuration: number;
}

export interface TemplateChoice {
  /** The offered preset selected (the first until something else is chosen). */
  presetId: string;
  /** Durations of the user's own, over the preset's; none for a plain preset. */
  custom: FocusDurations | null;
}

export const CUSTOM_TEMPLATE_ID = 'custom';
export const INITIAL_CHOICE: TemplateChoice = { presetId: FOCUS_TEMPLATES[0].id, custom: null };

const CUSTOM_FOCUS = { fallback: 50, min: 5, max: 120 };
const CUSTOM_BREAK = { fallback: 10, min: 1, max: 60 };

function minutesOf(value: unknown, limits: { fallback: number; min: number; max: number }): number {
  const n = typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.round(value) : limits.fallback;
  return Math.min(limits.max, Math.max(limits.min, n));
}

export type ProfileTemplateFields = {
  default_template_id?: string | null;
  focus_duration_minutes?: number | null;
  break_interval_minutes?: number | null;
};

/** The custom break kept on this machine (text of whole minutes), or null when none is. */
function savedBreakOf(saved: string | null | undefined): number | null {
  const n = saved ? Number(saved) : NaN;
  return Number.isFinite(n) && n > 0 ? n : null;
}

/**
 * The choice a profile's default makes, or none when it names nothing offered:
 *   "deep-work"  → that preset (also one found by id only, such as "testing")
 *   "custom"     → focus_duration_minutes (50 when unset, 5..120) and the break
 *                  last applied on this machine (`savedBreak`), else
 *                  break_interval_minutes (10 when unset), 1..60 either way
 */
export function choiceFromProfile(profile: Readonly<Record<string, unknown>>, savedBreak: string | null = null): TemplateChoice | null {
  const id = typeof profile.default_template_id === 'string' ? profile.default_template_id.trim() : '';
  if (id === CUSTOM_TEMPLATE_ID) {
    const breakMinutes = savedBreakOf(savedBreak) ?? profile.break_interval_minutes;
    return {
      presetId: INITIAL_CHOICE.presetId,
      custom: { workDuration: minutesOf(profile.focus_duration_minutes, CUSTOM_FOCUS), breakDuration: minutesOf(breakMinutes, CUSTOM_BREAK) },
    };
  }
  // The offered presets, and the ones found by id only (a developer's short cycle).
  const found = findFocusTemplate(id);
  return found && found.type === 'preset' ? { presetId: id, custom: null } : null;
}

/** Durations set by hand: the preset they equal, else durations of the user's own. */
export function choiceOfDurations(durations: FocusDurations, current: TemplateChoice): TemplateChoice {
  const preset = FOCUS_TEMPLATES.find((p) => p.workDuration === durations.workDuration && p.breakDuration === durations.breakDuration);
  return preset ? { presetId: preset.id, custom: null } : { presetId: current.presetId, custom: { ...durations } };
}

/** The id stored on an entry and the profile: "custom" for durations of the user's own. */
export const choiceTemplateId = (c: TemplateChoice): string => (c.custom ? CUSTOM_TEMPLATE_ID : c.presetId);

/** The template in force: the preset, or the custom template carrying the user's durations. */
export function templateOfChoice(c: TemplateChoice): FocusTemplate {
  if (c.custom) {
    return { ...findFocusTemplate(CUSTOM_TEMPLATE_ID)!, ...c.custom };
  }
  return findFocusTemplate(c.presetId) ?? FOCUS_TEMPLATES[0];
}

/**
 * The profile fields that keep a choice across restarts. A custom break is not among them:
 * `break_interval_minutes` is the break nudge interval of the settings, which a break typed in
 * the popup must not change; it is kept on this machine instead (`savedBreakText`).
 */
export function profileFieldsOf(c: TemplateChoice): Omit<ProfileTemplateFields, 'break_interval_minutes'> {
  return c.custom ? { default_template_id: CUSTOM_TEMPLATE_ID, focus_duration_minutes: c.custom.workDuration } : { default_template_id: c.presetId };
}

/** The text kept on this machine for a custom break, or null when the choice has none. */
export const savedBreakText = (c: TemplateChoice): string | null => (c.custom ? String(c.custom.breakDuration) : null);
