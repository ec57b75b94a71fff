// What a dashboard page can do: tracking requests relayed to the tracker
// window as events, notes, the update list and the toast. The tracker window
// decides; the dashboard learns the outcome from its next live snapshot.
import { emitTo, isInsideShell } from '../shell';
import { formatClock24 } from '../services/timeFormat';
import { refreshQueries } from './cache';
import { isRealProject, projectById } from './viewModels';
import { createWorkbookNote } from './workbookNotes';
import { dashboardState, type NotificationItem } from './dashboardStores';

export const TOAST_MS = 2600;
export type Via = { via?: string };

let toastTimer: ReturnType<typeof setTimeout> | undefined;

export function say(text: string): void {
  clearTimeout(toastTimer);
  dashboardState.update({ toast: text });
  toastTimer = setTimeout(() => dashboardState.update({ toast: '' }), TOAST_MS);
}

export function dismissToast(): void {
  clearTimeout(toastTimer);
  dashboardState.update({ toast: '' });
}

/** Emits a tracking request to the tracker window; false when it could not be delivered. */
export async function requestMainWindow(event: string, projectId?: string): Promise<boolean> {
  if (!isInsideShell()) return false;
  try {
    await emitTo('main', event, projectId ? { source: 'dashboard', projectId } : { source: 'dashboard' });
    return true;
  } catch (err) {
    console.error(`[NEW_LOOK] ${event} did not reach the main window`, err);
    return false;
  }
}

const quiet = (via?: string) => via === 'widget';

/** Toasts only what the tracker will carry out: nothing when undelivered, nothing for stop or switch during a break. */
async function relay(event: string, projectId: string | undefined, toast: string | null): Promise<boolean> {
  const delivered = await requestMainWindow(event, projectId);
  if (delivered && toast) say(toast);
  return delivered;
}

export async function start(projectId?: string | null, opts: Via = {}): Promise<boolean> {
  const s = dashboardState.get();
  const wanted = projectId ?? s.projectId;
  const target = isRealProject(wanted) ? wanted : null;
  const name = target ? projectById(target).name : s.project.name;
  const toast = quiet(opts.via) || s.onBreak ? null : `Tracking ${name}`;
  if (target && (!s.tracking || target !== s.projectId)) return relay('tracking:request-project-switch', target, toast);
  if (!s.tracking) return relay('tracking:request-toggle', undefined, toast);
  return false;
}

export async function stop(opts: Via = {}): Promise<boolean> {
  const s = dashboardState.get();
  if (!s.tracking) return false;
  return relay('tracking:request-toggle', undefined, quiet(opts.via) || s.onBreak ? null : 'Tracking stopped');
}

export const toggleTracking = (opts: Via = {}) => (dashboardState.get().tracking ? stop(opts) : start(undefined, opts));

export async function toggleBreak(opts: Via = {}): Promise<boolean> {
  const s = dashboardState.get();
  if (!s.tracking) return false;
  const silent = opts.via === 'widget' || opts.via === 'tray';
  return relay('tracking:request-break', undefined, silent ? null : s.onBreak ? 'Back to work' : 'Break started');
}

export async function switchProject(projectId: string, opts: Via = {}): Promise<boolean> {
  const s = dashboardState.get();
  if (!s.tracking) return start(projectId, opts);
  if (projectId === s.projectId || !isRealProject(projectId)) return false;
  const toast = quiet(opts.via) || s.onBreak ? null : `Switched to ${projectById(projectId).name}`;
  return relay('tracking:request-project-switch', projectId, toast);
}

export async function addNote(text: string, opts: Via & { from?: string } = {}): Promise<boolean> {
  const body = (text ?? '').trim();
  if (!body) return false;
  const s = dashboardState.get();
  try {
    await createWorkbookNote({
      body,
      source: opts.from === 'check-in' ? 'check_in' : 'manual',
      timeEntryId: s.tracking && s.entryId && s.entryId !== 'live-entry' ? s.entryId : null,
      projectId: s.tracking && s.project.real ? s.project.id : null,
    });
    refreshQueries('notes:');
    if (!quiet(opts.via)) say('Note saved');
    return true;
  } catch (err) {
    console.error('[NEW_LOOK] note not saved', err);
    say('The note could not be saved');
    return false;
  }
}

const randomBase36 = (n: number) => Array.from({ length: n }, () => Math.floor(Math.random() * 36).toString(36)).join('');

export function pushNotification(item: Partial<NotificationItem> & { title: string; kind?: string }): void {
  const s = dashboardState.get();
  const full: NotificationItem = {
    kind: 'update',
    ...item,
    id: item.id ?? `n${Date.now()}${randomBase36(4)}`,
    time: item.time ?? formatClock24(Date.now()),
    unread: item.unread ?? true,
  };
  const notifications = [full, ...s.notifications];
  dashboardState.update({ notifications, unread: notifications.filter((n) => n.unread).length });
}

export function markAllRead(): void {
  const s = dashboardState.get();
  if (s.unread <= 0) return;
  dashboardState.update({ notifications: s.notifications.map((n) => ({ ...n, unread: false })), unread: 0 });
}

const nothing = () => undefined;

export const DASHBOARD_ACTIONS = {
  say,
  dismissToast,
  start,
  stop,
  toggleTracking,
  toggleBreak,
  switchProject,
  addNote,
  pushNotification,
  markAllRead,
  moment: () => ({ ok: false, reason: 'The candle speaks on the desktop widget.' }),
  speak: (text: string) => {
    say(text);
    return { ok: true, id: `status-${Date.now()}` };
  },
  setChime: (flag: boolean) => dashboardState.update({ chime: !!flag }),
  playChime: async () => false,
  answer: nothing,
  setActivity: nothing,
  holdBubble: nothing,
  clearBubble: nothing,
  openSurface: nothing,
  closeSurface: nothing,
  setTracking: nothing,
};
