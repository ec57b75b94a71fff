// The interface's log. Every line still goes to the console as written, with
// its bracketed tag ("[TIME_TRACKER]", "[AUTH]", "[SYNC_PUSH]", "[SYNC_PULL]",
// "[LOCAL_DB]", "[APP]", "[WINDOW]", ...); the last lines are kept in memory,
// and warnings and errors also go to the app's own log beside the backend's
// (`append_interface_log`: a warning to standard output, an error to standard
// error), so a person's bug report holds them. The widget's window log is a
// second ring of the same kind, kept in its own file.
import { invoke, isInsideShell } from './bridge';

/** How many lines a ring keeps, and how long a line may be (longer ones are cut). */
export const LOG_KEEP = 300;
export const LOG_LINE_LIMIT = 2000;
const PART_LIMIT = 500;

export type LogLevel = 'warn' | 'error';

/** The last lines written, oldest first, each stamped with its time. */
export interface LogRing {
  append(text: string, now?: number): string;
  entries(): string[];
}

export function createLogRing(keep: number = LOG_KEEP): LogRing {
  const lines: string[] = [];
  return {
    append(text, now = Date.now()) {
      const line = `${new Date(now).toISOString()} ${cut(text, LOG_LINE_LIMIT)}`;
      lines.push(line);
      if (lines.length > keep) lines.splice(0, lines.length - keep);
      return line;
    },
    entries: () => [...lines],
  };
}

function cut(text: string, limit: number): string {
  return text.length > limit ? `${text.slice(0, limit)}…` : text;
}

/** The console's arguments as one line: texts as they are, errors by name and message, other values as JSON. */
export function logLine(parts: readonly unknown[]): string {
  return parts.map((p) => cut(partText(p), PART_LIMIT)).join(' ');
}

function partText(part: unknown): string {
  if (typeof part === 'string') return part;
  if (part instanceof Error) return `${part.name}: ${part.message}`;
  if (part === undefined || typeof part === 'function' || typeof part === 'symbol') return String(part);
  try {
    return JSON.stringify(part) ?? String(part);
  } catch {
    return String(part);
  }
}

const ring = createLogRing();
let sending = false;

/** Keeps a warning or error and hands it to the app's log (inside the shell; a failure there is dropped). */
export function recordLog(level: LogLevel, parts: readonly unknown[]): void {
  const line = logLine(parts);
  ring.append(line);
  // A failing call never logs again through here.
  if (sending || !isInsideShell()) return;
  sending = true;
  try {
    void invoke('append_interface_log', { level, line: cut(line, LOG_LINE_LIMIT) }).catch(() => undefined);
  } finally {
    sending = false;
  }
}

export const logEntries = () => ring.entries();

const installed = new WeakSet<object>();

/**
 * Routes every console warning and error of this window through the log as
 * well, once per window: call sites keep writing `console.warn('[AUTH] ...')`.
 */
export function installLog(target: Pick<Console, 'warn' | 'error'> = console): void {
  if (installed.has(target)) return;
  installed.add(target);
  for (const level of ['warn', 'error'] as const) {
    const original = target[level].bind(target);
    target[level] = (...parts: unknown[]) => {
      original(...parts);
      recordLog(level, parts);
    };
  }
}
