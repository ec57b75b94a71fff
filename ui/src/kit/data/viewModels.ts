// View models of projects and clients, with the window's caches of both and
// the billing preference that the summaries read.
import { formatDateKey } from '../services/timeFormat';
import { finiteOr } from '../services/finite';

export interface ProjectView {
  id: string;
  name: string;
  color: string;
  description: string;
  billing: 'none' | 'hourly' | 'fixed';
  rate: number;
  fee: number;
  currency: string;
  status: 'Active' | 'Archived';
  archived: string | null;
  created: string | null;
  orgId: null;
  org: null;
  clientId: string | null;
  client: string | null;
  people: never[];
  real: boolean;
  appStatus: string;
  raw?: Record<string, unknown>;
}

export interface ClientView {
  id: string;
  name: string;
  contact: string;
  email: string;
  notes: string;
  rate: number;
  status: 'Active' | 'Archived';
  archived: string | null;
  created: string | null;
  initials: string;
  raw?: Record<string, unknown>;
}

export const UNASSIGNED_ID = 'unassigned';

export const UNASSIGNED_PROJECT: ProjectView = Object.freeze({
  id: UNASSIGNED_ID,
  name: 'Unassigned',
  color: '#99958e',
  description: 'Time that has not been assigned to a project.',
  billing: 'none',
  rate: 0,
  fee: 0,
  currency: 'USD',
  status: 'Active',
  archived: null,
  created: null,
  orgId: null,
  org: null,
  clientId: null,
  client: null,
  people: [],
  real: false,
  appStatus: 'unassigned',
}) as ProjectView;

type Row = Record<string, unknown>;
const text = (v: unknown) => (typeof v === 'string' ? v : '');

function dateKeyOf(value: unknown): string | null {
  if (typeof value !== 'string' || !value) return null;
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? null : formatDateKey(ms);
}

/** First two characters of one word, or the first of the first and last word; letters and digits of any script. */
export function initialsOf(name: string): string {
  const words = (name ?? '')
    .split(/\s+/)
    .map((w) => w.replace(/[^\p{L}\p{N}]/gu, ''))
    .filter(Boolean);
  if (words.length === 0) return '';
  if (words.length === 1) return [...words[0]].slice(0, 2).join('').toUpperCase();
  return ([...words[0]][0] + [...words[words.length - 1]][0]).toUpperCase();
}

const clients = { list: [] as ClientView[], byId: new Map<string, ClientView>() };
const projects = { list: [] as ProjectView[], byId: new Map<string, ProjectView>(), currency: 'USD' };
let billing = { billIdle: true };

export function toClientView(row: Row): ClientView {
  const archived = row.status === 'archived';
  const rate = finiteOr(row.default_rate, 0);
  return {
    id: text(row.id),
    name: text(row.name),
    contact: text(row.contact_name),
    email: text(row.email),
    notes: text(row.notes),
    rate: rate > 0 ? rate : 0,
    status: archived ? 'Archived' : 'Active',
    archived: archived ? dateKeyOf(row.archived_at) : null,
    created: dateKeyOf(row.created_at),
    initials: initialsOf(text(row.name)),
    raw: row,
  };
}

export function toProjectView(row: Row, currency = 'USD'): ProjectView {
  const method = row.billing_method;
  const billingKind = method === 'hourly' || method === 'fixed' ? method : 'none';
  const client = typeof row.client_id === 'string' ? clients.byId.get(row.client_id) : undefined;
  const status = text(row.status);
  return {
    id: text(row.id),
    name: text(row.name),
    color: text(row.color) || '#99958e',
    description: text(row.description),
    billing: billingKind,
    rate: billingKind === 'hourly' ? finiteOr(row.rate, 0) : 0,
    fee: billingKind === 'fixed' ? finiteOr(row.rate, 0) : 0,
    currency,
    status: status === 'active' || status === 'system' ? 'Active' : 'Archived',
    archived: dateKeyOf(row.archived_at),
    created: dateKeyOf(row.created_at),
    orgId: null,
    org: null,
    clientId: client?.id ?? null,
    client: client?.name ?? null,
    people: [],
    real: true,
    appStatus: status,
    raw: row,
  };
}

export function setClientsCache(list: readonly unknown[]): ClientView[] {
  const views = list.map((item) => {
    const row = item as Row;
    return 'user_id' in row ? toClientView(row) : (row as unknown as ClientView);
  });
  clients.list = views;
  clients.byId = new Map(views.map((c) => [c.id, c]));
  return views;
}

export const clientById = (id: string | null | undefined) => (id ? clients.byId.get(id) : undefined);

export function setProjectsCache(list: readonly unknown[], currency = projects.currency): ProjectView[] {
  const views = list.map((item) => {
    const row = item as Row;
    return 'billing_method' in row ? toProjectView(row, currency) : (row as unknown as ProjectView);
  });
  projects.list = views;
  projects.byId = new Map(views.map((p) => [p.id, p]));
  projects.currency = currency;
  return views;
}

export const getCachedProjects = () => projects.list;

export function projectById(id: string | null | undefined): ProjectView {
  return (id && projects.byId.get(id)) || UNASSIGNED_PROJECT;
}

export function hourlyRateOf(id: string | null | undefined): number {
  const p = projectById(id);
  return p.billing === 'hourly' ? p.rate : 0;
}

export function setBillingPrefs(prefs: { billIdle?: boolean }): void {
  billing = { billIdle: prefs.billIdle ?? true };
}

export const getBillingPrefs = () => billing;

export function isRealProject(id: string | null | undefined): boolean {
  return !!id && id !== UNASSIGNED_ID && projects.byId.has(id) && projectById(id).real;
}
