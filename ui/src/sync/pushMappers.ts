// The cloud form of each snapshot row: the columns common to every table
// (`basePayload`), one mapper per table, and the one `profiles` row built from
// the local profile, all onboarding answers and the latest consent.
import { flag, numberOrNull, orDefault, parsedArray, parsedJson, parsedObject, textOrNull } from './cloudValues';
import type { Row } from './syncTypes';

export interface MapContext {
  /** The account id: every cloud row's owner (not the local owner id). */
  authUserId: string;
  /** The snapshot's `generated_at`, for rows without stamps of their own. */
  generatedAt: string;
}

export type RowMapper = (row: Row, ctx: MapContext) => Row;

export function basePayload(row: Row, ctx: MapContext): Row {
  return {
    id: row.id,
    user_id: ctx.authUserId,
    created_at: textOrNull(row.created_at) ?? ctx.generatedAt,
    updated_at: textOrNull(row.updated_at) ?? ctx.generatedAt,
    deleted: false,
  };
}

/** Columns passed unchanged, or with a default for null or absent values. */
function columns(row: Row, unchanged: readonly string[], defaults: Record<string, unknown> = {}): Row {
  const out: Row = {};
  for (const name of unchanged) out[name] = row[name];
  for (const [name, fallback] of Object.entries(defaults)) out[name] = orDefault(row[name], fallback);
  return out;
}

const withBase = (extra: (row: Row) => Row): RowMapper => (row, ctx) => ({ ...basePayload(row, ctx), ...extra(row) });

export const mapOnboardingResponse = withBase((row) => ({
  question_key: row.question_key,
  response_value: parsedJson(row.response_value, {}),
  onboarding_version: orDefault(row.onboarding_version, 'v1'),
  answered_at: row.answered_at,
}));

export const mapClient = withBase((row) => {
  const rate = numberOrNull(row.default_rate);
  return {
    name: row.name,
    contact_name: textOrNull(row.contact_name),
    email: textOrNull(row.email),
    notes: textOrNull(row.notes),
    default_rate: rate !== null && rate > 0 ? rate : null,
    status: row.status === 'archived' ? 'archived' : 'active',
    archived_at: textOrNull(row.archived_at),
  };
});

const projectColumns = (row: Row): Row => ({
  ...columns(row, ['name'], {
    color: '#C77D4C',
    description: null,
    icon: null,
    billing_method: 'none',
    rate: null,
    status: 'active',
  }),
  archived_at: textOrNull(row.archived_at),
});

export const mapProject = withBase(projectColumns);
export const mapProjectWithClient = withBase((row) => ({ ...projectColumns(row), client_id: textOrNull(row.client_id) }));

export const mapTimeEntry = withBase((row) => ({
  ...columns(row, ['start_time'], { project_id: null, entry_type: 'work', date_local: null }),
  end_time: textOrNull(row.end_time),
  ...columns(row, [], { start_at: null, end_at: null, duration: null, duration_ms: 0 }),
  is_active: flag(row.is_active),
  last_activity_at: textOrNull(row.last_activity_at),
  ...columns(row, [], {
    productive_time: 0,
    idle_time: 0,
    break_time: 0,
    productive_ms: 0,
    idle_ms: 0,
    break_ms: 0,
    context_switches_count: 0,
    template_id: null,
    note: null,
  }),
  tags: parsedArray(row.tags),
  status: orDefault(row.status, null),
}));

export const mapActivityEntry = withBase((row) => ({
  ...columns(row, ['time_entry_id'], {
    left_clicks: 0,
    right_clicks: 0,
    middle_clicks: 0,
    total_clicks: 0,
    keystrokes: 0,
    scroll_count: 0,
    mouse_distance: 0,
    avg_intensity: null,
    peak_intensity: null,
  }),
  // The local created_at is epoch milliseconds; the cloud's is a time (basePayload gives generated_at).
  created_at_ms: orDefault(row.created_at, null),
}));

export const mapAppEntry = withBase((row) => ({
  ...columns(row, ['time_entry_id'], { project_id: null }),
  ...columns(row, ['app_name'], { window_title: null, icon_key: null }),
  ...columns(row, ['start_time']),
  end_time: textOrNull(row.end_time),
  ...columns(row, [], { duration: 0, productive_time: 0, idle_time: 0, break_time: 0, avg_intensity: null, peak_intensity: null }),
}));

export const mapAppIcon = withBase((row) => columns(row, ['app_name', 'icon_key']));

export const mapAppCategory = withBase((row) => columns(row, ['app_name', 'category']));

export const mapFocusTemplate = withBase((row) => ({
  ...columns(row, ['name', 'template_type'], {
    work_minutes: null,
    break_minutes: null,
    description: null,
    short_label: null,
    color: null,
  }),
  is_default: flag(row.is_default),
}));

// The rule's local project is never sent.
export const mapAutostartRule = withBase((row) => ({
  ...columns(row, ['app_name'], { exe_path: null }),
  trigger_enabled: flag(row.trigger_enabled),
}));

// --- the profile --------------------------------------------------------------------

/** Settings that stay on this device: never uploaded inside `settings_data`. */
export const LOCAL_ONLY_PROFILE_COLUMNS = [
  'widget_coach_enabled',
  'schedule_reminder_enabled',
  'goal_pacing_alert_enabled',
  'project_check_in_interval_minutes',
  'project_check_in_choice_at',
] as const;

/** Every answer by question key, oldest first so that a later answer of a key wins. */
export function onboardingData(responses: readonly Row[]): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const row of responses) {
    const key = textOrNull(row.question_key);
    if (key === null) continue;
    const raw = row.response_value;
    out[key] = raw === null || raw === undefined ? null : parsedJson(raw, raw);
  }
  return out;
}

/** The consent with the greatest `accepted_at`, or {} with none. */
export function consentData(consents: readonly Row[]): Record<string, unknown> {
  let latest: Row | null = null;
  for (const row of consents) {
    const version = textOrNull(row.policy_version);
    const accepted = textOrNull(row.accepted_at);
    if (version === null || accepted === null) continue;
    if (latest === null || accepted > (latest.accepted_at as string)) latest = row;
  }
  if (latest === null) return {};
  return {
    policy_version: latest.policy_version,
    accepted_at: latest.accepted_at,
    consent_text_hash: orDefault(latest.consent_text_hash, null),
  };
}

const isEmpty = (value: Record<string, unknown>) => Object.keys(value).length === 0;

export interface ProfileSources {
  profile: Row;
  responses: readonly Row[];
  consents: readonly Row[];
  sessionEmail: string | null;
}

export function mapProfile(src: ProfileSources, ctx: MapContext): Row {
  const { profile } = src;
  const answers = onboardingData(src.responses);
  const consent = consentData(src.consents);
  const settings: Row = { ...profile };
  for (const name of LOCAL_ONLY_PROFILE_COLUMNS) delete settings[name];
  return {
    auth_user_id: ctx.authUserId,
    display_name: orDefault(profile.display_name, null),
    email: orDefault(profile.email, src.sessionEmail ?? null),
    avatar_url: orDefault(profile.avatar_url, null),
    timezone: orDefault(profile.timezone, null),
    work_schedule: parsedObject(profile.work_schedule),
    daily_goal_hours: numberOrNull(profile.daily_goal_hours),
    idle_threshold_minutes: numberOrNull(profile.idle_threshold_minutes),
    break_interval_minutes: numberOrNull(profile.break_interval_minutes),
    data_retention_days: numberOrNull(profile.data_retention_days),
    notifications_enabled: flag(profile.notifications_enabled),
    onboarding_completed: flag(profile.onboarding_completed) && !isEmpty(answers),
    onboarding_data: answers,
    privacy_consent_data: isEmpty(consent) ? parsedObject(profile.privacy_consent_data) : consent,
    settings_data: settings,
    updated_at: textOrNull(profile.updated_at) ?? ctx.generatedAt,
    last_synced_at: ctx.generatedAt,
  };
}
