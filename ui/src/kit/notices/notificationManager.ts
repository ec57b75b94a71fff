// One manager per window over the six notification commands: it logs the last
// 60 notification happenings, reports the desktop delivery mode and passes toast
// button clicks on to whoever subscribed.
import { FROM_BACKEND, invoke, listenFrom, type CommandArgs, type InvokeArgs, type NotificationOutcome } from '../shell';
import { detectPlatform, type Platform } from '../services/platform';
import type { NotificationTemplate, NotificationType } from './notificationTemplates';
import { errorMessage } from '../services/errorMessage';

export { NotificationTemplates } from './notificationTemplates';
export { decideNotificationDelivery, isWithinQuietHours, parseClockMinutes, applySoundPreference } from './delivery';

export interface NotificationConfig {
  id: string;
  title: string;
  message: string;
  notificationType: NotificationType;
  sound: boolean;
  persistent: boolean;
  actions: { id: string; label: string }[];
  timeoutMs?: number;
  icon?: string;
  progress?: number;
}

export type { NotificationOutcome } from '../shell';

export interface NotificationActionPayload {
  notificationId?: string;
  actionId?: string;
  arguments?: string;
}

export interface NotificationLogEntry {
  id: string;
  timestamp: string;
  type: 'request' | 'result' | 'error' | 'decision' | 'shown' | 'updated' | 'dismissed' | 'cleared';
  source: 'frontend' | 'backend' | 'system';
  status?: 'success' | 'failure' | 'skipped';
  notificationId?: string;
  title?: string;
  message?: string;
  detail?: string;
}

type LogFields = Omit<NotificationLogEntry, 'id' | 'timestamp'>;

const LOG_LIMIT = 60;

/** The fields of a logged backend event payload. */
export function payloadFields(payload: unknown): Partial<NotificationLogEntry> {
  if (payload === undefined || payload === null) return {};
  if (typeof payload === 'string' || typeof payload === 'number') return { notificationId: String(payload), detail: String(payload) };
  if (typeof payload === 'object') {
    const p = payload as Record<string, unknown>;
    const json = JSON.stringify(p);
    return {
      notificationId: typeof p.notificationId === 'string' ? p.notificationId : typeof p.id === 'string' ? p.id : undefined,
      title: typeof p.title === 'string' ? p.title : undefined,
      message: typeof p.message === 'string' ? p.message : undefined,
      detail: json.length > 180 ? `${json.slice(0, 180)}...` : json,
    };
  }
  return { detail: String(payload) };
}

export class NotificationManager {
  private logEntries: NotificationLogEntry[] = [];
  private logListeners = new Set<(log: NotificationLogEntry[]) => void>();
  private actionListeners = new Set<(p: NotificationActionPayload) => void>();
  readonly desktopPlatform: Platform;

  constructor(platform: Platform = detectPlatform(), private now: () => number = Date.now) {
    this.desktopPlatform = platform;
    this.subscribe();
  }

  // The five backend events, each subscribed on its own: one subscription that
  // fails is logged and leaves the other four working.
  private subscribe(): void {
    const seen = (line: string, type: NotificationLogEntry['type']) => (p: unknown) => {
      console.info(line, p);
      this.pushLog({ type, source: 'backend', ...payloadFields(p) });
    };
    const handlers: [string, (p: unknown) => void][] = [
      ['notification-shown', seen('[NOTIFICATIONS] Shown:', 'shown')],
      ['notification-updated', seen('[NOTIFICATIONS] Updated:', 'updated')],
      ['notification-dismissed', seen('[NOTIFICATIONS] Dismissed:', 'dismissed')],
      ['notifications-cleared', () => {
        console.info('[NOTIFICATIONS] All cleared');
        this.pushLog({ type: 'cleared', source: 'backend' });
      }],
      ['notification-action', (raw) => {
        const p = (raw && typeof raw === 'object' ? raw : {}) as NotificationActionPayload;
        this.pushLog({ type: 'decision', source: 'backend', status: 'success', notificationId: p.notificationId, detail: `action:${p.actionId ?? 'activate'}` });
        for (const l of [...this.actionListeners]) l(p);
      }],
    ];
    for (const [event, handler] of handlers) {
      let made: Promise<unknown>;
      try {
        made = listenFrom(event, FROM_BACKEND, handler);
      } catch (err) {
        made = Promise.reject(err);
      }
      made.catch((err: unknown) => {
        console.error('[NOTIFICATIONS] Failed to initialize listeners:', err);
        this.pushLog({ type: 'error', source: 'system', status: 'failure', detail: `Listener init failed: ${errorMessage(err)}` });
      });
    }
  }

  private pushLog(fields: LogFields): void {
    const at = this.now();
    const entry: NotificationLogEntry = { id: `log-${at}-${Math.random().toString(36).slice(2, 8)}`, timestamp: new Date(at).toISOString(), ...fields };
    this.logEntries = [entry, ...this.logEntries].slice(0, LOG_LIMIT);
    for (const l of [...this.logListeners]) l([...this.logEntries]);
  }

  private logResult(reply: NotificationOutcome, fallbackId: string, title?: string, message?: string): void {
    this.pushLog({
      type: 'result', source: 'frontend', status: reply.success ? 'success' : 'failure', notificationId: reply.notificationId || fallbackId,
      title, message, detail: reply.error ? `error:${reply.error}` : 'ok',
    });
  }

  async show(config: NotificationConfig): Promise<NotificationOutcome> {
    this.pushLog({ type: 'request', source: 'frontend', notificationId: config.id, title: config.title, message: config.message, detail: `show:${config.notificationType}` });
    try {
      const reply = await invoke('show_notification', { config });
      console.info('[NOTIFICATIONS] Shown:', reply);
      const id = reply.notificationId || config.id;
      this.logResult(reply, id, config.title, config.message);
      return { success: reply.success, notificationId: id, error: reply.error };
    } catch (err) {
      console.error('[NOTIFICATIONS] Failed to show:', err);
      this.pushLog({ type: 'error', source: 'frontend', status: 'failure', notificationId: config.id, detail: `show failed:${errorMessage(err)}` });
      return { success: false, notificationId: config.id, error: errorMessage(err) };
    }
  }

  async showSimple(title: string, message: string, type: CommandArgs<'show_simple_notification'>['notificationType'] = 'info'): Promise<NotificationOutcome> {
    this.pushLog({ type: 'request', source: 'frontend', title, message, detail: `showSimple:${type}` });
    try {
      const reply = await invoke('show_simple_notification', { title, message, notificationType: type });
      console.info('[NOTIFICATIONS] Simple shown:', reply);
      const id = reply.notificationId || `notification-${this.now()}`;
      this.logResult(reply, id, title, message);
      return { success: reply.success, notificationId: id, error: reply.error };
    } catch (err) {
      console.error('[NOTIFICATIONS] Failed to show simple:', err);
      this.pushLog({ type: 'error', source: 'frontend', status: 'failure', detail: `showSimple failed:${errorMessage(err)}` });
      return { success: false, notificationId: '', error: errorMessage(err) };
    }
  }

  showFromTemplate(template: NotificationTemplate): Promise<NotificationOutcome> {
    return this.show({
      id: `notification-${this.now()}`, title: template.title, message: template.message, notificationType: template.type,
      sound: template.sound ?? true, persistent: false, actions: template.actions ?? [], timeoutMs: 5000,
    });
  }

  private async simpleCall<K extends 'dismiss_notification' | 'update_notification_progress'>(cmd: K, args: CommandArgs<K>, id: string, detail: string, failLine: string, failDetail: string): Promise<NotificationOutcome> {
    this.pushLog({ type: 'request', source: 'frontend', notificationId: id, detail });
    try {
      const reply: NotificationOutcome = await invoke(cmd, ...([args] as InvokeArgs<K>));
      this.logResult(reply, id);
      return reply;
    } catch (err) {
      console.error(failLine, err);
      this.pushLog({ type: 'error', source: 'frontend', status: 'failure', notificationId: id, detail: `${failDetail}${errorMessage(err)}` });
      return { success: false, notificationId: id, error: errorMessage(err) };
    }
  }

  updateProgress(notificationId: string, progress: number): Promise<NotificationOutcome> {
    return this.simpleCall('update_notification_progress', { notificationId, progress }, notificationId, `updateProgress:${Math.floor(progress * 100 + 0.5)}%`,
      '[NOTIFICATIONS] Failed to update progress:', 'updateProgress failed:');
  }

  dismiss(notificationId: string): Promise<NotificationOutcome> {
    return this.simpleCall('dismiss_notification', { notificationId }, notificationId, 'dismiss', '[NOTIFICATIONS] Failed to dismiss:', 'dismiss failed:');
  }

  async getActive(): Promise<unknown[]> {
    try {
      const list = await invoke('get_active_notifications');
      return Array.isArray(list) ? list : [];
    } catch (err) {
      console.error('[NOTIFICATIONS] Failed to get active:', err);
      return [];
    }
  }

  async clearAll(): Promise<void> {
    this.pushLog({ type: 'request', source: 'frontend', detail: 'clearAll' });
    try {
      await invoke('clear_all_notifications');
      console.info('[NOTIFICATIONS] All cleared');
      this.pushLog({ type: 'result', source: 'frontend', status: 'success', detail: 'clearAll ok' });
    } catch (err) {
      console.error('[NOTIFICATIONS] Failed to clear all:', err);
      this.pushLog({ type: 'error', source: 'frontend', status: 'failure', detail: `clearAll failed:${errorMessage(err)}` });
    }
  }

  getEventLog(): NotificationLogEntry[] {
    return [...this.logEntries];
  }

  clearEventLog(): void {
    this.logEntries = [];
    for (const l of [...this.logListeners]) l([]);
  }

  onLogUpdate(callback: (log: NotificationLogEntry[]) => void): () => void {
    this.logListeners.add(callback);
    callback([...this.logEntries]);
    return () => this.logListeners.delete(callback);
  }

  onAction(callback: (p: NotificationActionPayload) => void): () => void {
    this.actionListeners.add(callback);
    return () => this.actionListeners.delete(callback);
  }

  logDecision(detail: string, options: { status?: NotificationLogEntry['status']; notificationId?: string; title?: string; message?: string } = {}): void {
    this.pushLog({ type: 'decision', source: 'system', detail, ...options });
  }

  // Only Windows and macOS count as having a native toast backend. On Linux the
  // freedesktop service still shows every toast (delivery never asks this): the
  // answer only says there is no permission to ask for.
  private hasNativeBackend(): boolean {
    return this.desktopPlatform === 'windows' || this.desktopPlatform === 'macos';
  }

  getDesktopDeliveryMode(): 'native-backend' | 'unsupported' {
    return this.hasNativeBackend() ? 'native-backend' : 'unsupported';
  }

  getDesktopPermissionStatus(): 'granted' | 'unsupported' {
    return this.hasNativeBackend() ? 'granted' : 'unsupported';
  }

  async requestDesktopPermission(): Promise<'granted' | 'unsupported'> {
    const status = this.getDesktopPermissionStatus();
    this.pushLog({ type: 'decision', source: 'system', status: status === 'granted' ? 'success' : 'skipped', detail: `desktop-permission:${status === 'granted' ? 'native-backend' : 'unsupported'}` });
    return status;
  }
}

let manager: NotificationManager | null = null;

export function getNotificationManager(): NotificationManager {
  manager ??= new NotificationManager();
  return manager;
}
