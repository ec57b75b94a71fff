// The bridge the desktop shell injects at document start as `window.__vantory`.
// Every other module reaches the shell through this folder; when the bridge is
// absent the document is not inside the desktop shell (a plain browser, tests).
import type { CommandName, CommandResult, InvokeArgs, PluginCommand } from './commands';
import { readReply } from './replies';

export type Unlisten = () => void;
/**
 * Where an event came from: the shell stamps every event a window sends with
 * that window's label; an event of the backend itself has the source null.
 */
export interface EventMeta {
  event: string;
  source: string | null;
}
export type EventHandler = (payload: unknown, meta?: EventMeta) => void;

export interface VantoryBridge {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: EventHandler): Unlisten | Promise<Unlisten>;
  emit(event: string, payload?: unknown): unknown;
  emitTo(label: string, event: string, payload?: unknown): unknown;
  label: string;
  /** The cloud service of this build (empty texts when it has none). */
  cloud?: { url?: unknown; publishableKey?: unknown };
}

declare global {
  interface Window {
    __vantory?: VantoryBridge;
  }
}

export const NOT_IN_SHELL = 'Not running inside the desktop shell';

function bridge(): VantoryBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const b = window.__vantory;
  return b && typeof b.invoke === 'function' ? b : undefined;
}

export function isInsideShell(): boolean {
  return bridge() !== undefined;
}

/** This window's label ("main", "mini", "dashboard"), or none outside the shell. */
export function windowLabel(): string | undefined {
  return bridge()?.label;
}

/** The cloud address and publishable key the shell was configured with; empty outside the shell. */
export function shellCloudSettings(): { url: string; publishableKey: string } {
  const cloud = bridge()?.cloud;
  return {
    url: typeof cloud?.url === 'string' ? cloud.url : '',
    publishableKey: typeof cloud?.publishableKey === 'string' ? cloud.publishableKey : '',
  };
}

/**
 * Calls a backend command of the table (`commands.ts`) or a plugin command of
 * the shell; outside the shell it rejects like a failed command. A record reply
 * of a declared shape is read by its reader (`replies/`), and one of another
 * shape rejects naming what differs.
 */
export function invoke<K extends CommandName>(cmd: K, ...args: InvokeArgs<K>): Promise<CommandResult<K>>;
export function invoke<T = unknown>(cmd: PluginCommand, args?: Record<string, unknown>): Promise<T>;
export async function invoke(cmd: string, args?: object): Promise<unknown> {
  const b = bridge();
  if (!b) throw new Error(NOT_IN_SHELL);
  let reply: unknown;
  try {
    reply = await b.invoke(cmd, args ?? {});
  } catch (err) {
    throw err instanceof Error ? err : new Error(String(err));
  }
  return readReply(cmd, reply);
}

/** Subscribes to a shell event; resolves to the release function. */
export async function listen(event: string, handler: EventHandler): Promise<Unlisten> {
  const b = bridge();
  if (!b) return () => {};
  return await b.listen(event, handler);
}

/** Emits to every window of the application (this one included). */
export async function emit(event: string, payload?: unknown): Promise<void> {
  const b = bridge();
  if (!b) return;
  await b.emit(event, payload ?? null);
}

/** Emits to the one window with that label. */
export async function emitTo(label: string, event: string, payload?: unknown): Promise<void> {
  const b = bridge();
  if (!b) return;
  await b.emitTo(label, event, payload ?? null);
}
