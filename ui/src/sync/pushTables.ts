// What the push uploads where: the tables in upload order with their conflict
// targets and mappers, the natural keys that find a deleted row in the cloud,
// and the cloud table of each entity type's delete markers.
import {
  mapActivityEntry,
  mapAppCategory,
  mapAppEntry,
  mapAppIcon,
  mapAutostartRule,
  mapClient,
  mapFocusTemplate,
  mapOnboardingResponse,
  mapProject,
  mapProjectWithClient,
  mapTimeEntry,
  type RowMapper,
} from './pushMappers';
import type { Row } from './syncTypes';
import { textOrNull } from './cloudValues';

export const CLAIM_LIMIT = 200;

export interface TablePush {
  table: string;
  entityType: string;
  onConflict: string;
  /** The mapper, chosen by whether the cloud has a clients table. */
  mapper: (cloudHasClients: boolean) => RowMapper;
}

const always = (mapper: RowMapper) => () => mapper;

export const TABLE_PUSHES: readonly TablePush[] = [
  { table: 'onboarding_responses', entityType: 'onboarding_response', onConflict: 'user_id,question_key,onboarding_version', mapper: always(mapOnboardingResponse) },
  { table: 'clients', entityType: 'client', onConflict: 'id', mapper: always(mapClient) },
  { table: 'projects', entityType: 'project', onConflict: 'id', mapper: (clients) => (clients ? mapProjectWithClient : mapProject) },
  { table: 'time_entries', entityType: 'time_entry', onConflict: 'id', mapper: always(mapTimeEntry) },
  { table: 'activity_entries', entityType: 'activity_entry', onConflict: 'user_id,time_entry_id', mapper: always(mapActivityEntry) },
  { table: 'app_entries', entityType: 'app_entry', onConflict: 'id', mapper: always(mapAppEntry) },
  { table: 'app_icons', entityType: 'app_icon', onConflict: 'user_id,app_name', mapper: always(mapAppIcon) },
  { table: 'app_category_map', entityType: 'app_category', onConflict: 'user_id,app_name', mapper: always(mapAppCategory) },
  { table: 'focus_templates', entityType: 'focus_template', onConflict: 'id', mapper: always(mapFocusTemplate) },
  { table: 'autostart_rules', entityType: 'autostart_rule', onConflict: 'id', mapper: always(mapAutostartRule) },
];

/** Delete payloads of these types name the row by its natural key, since the cloud's id may differ. */
export const NATURAL_DELETE_KEYS: Readonly<Record<string, readonly string[]>> = {
  activity_entry: ['time_entry_id'],
  app_icon: ['app_name'],
  app_category: ['app_name'],
};

/** Where each entity type's delete marker goes; `profile` has none. */
export const DELETE_MARKER_TABLES: Readonly<Record<string, string>> = {
  client: 'clients',
  project: 'projects',
  time_entry: 'time_entries',
  activity_entry: 'activity_entries',
  app_entry: 'app_entries',
  app_icon: 'app_icons',
  app_category: 'app_category_map',
  focus_template: 'focus_templates',
  autostart_rule: 'autostart_rules',
  privacy_consent: 'privacy_consents',
  onboarding_response: 'onboarding_responses',
};

/** The three types that travel in the one `profiles` row. */
export const PROFILE_GROUP = ['profile', 'onboarding_response', 'privacy_consent'] as const;

/** The twelve entity types, in snapshot order. */
export const SYNC_ENTITY_TYPES = [
  'profile',
  'onboarding_response',
  'privacy_consent',
  'client',
  'project',
  'time_entry',
  'activity_entry',
  'app_entry',
  'app_icon',
  'app_category',
  'focus_template',
  'autostart_rule',
] as const;

/** A snapshot row's key: its `id`, or its `auth_user_id` when the id is not a non-blank text. */
export function snapshotRowKey(row: Row): string | null {
  return textOrNull(row.id) ?? textOrNull(row.auth_user_id);
}
