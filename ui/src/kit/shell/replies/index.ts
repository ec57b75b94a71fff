// The readers of the record replies commands.ts declares by their keys. invoke
// runs a command's reader on what the backend answered, so a reply of another
// shape fails the call with the command and the key named, instead of a cast
// that holds something else than its type says. The record read holds just
// the declared keys.
import type { CommandName, CommandResult, GlobalShortcutStatus, MicActivityStatus } from './commands';

type Check<T> = (value: unknown) => value is T;

const isBoolean: Check<boolean> = (v): v is boolean => typeof v === 'boolean';
const isText: Check<string> = (v): v is string => typeof v === 'string';
const orNull =
  <T>(check: Check<T>): Check<T | null> =>
  (v): v is T | null =>
    v === null || check(v);

function kindOf(value: unknown): string {
  if (value === undefined) return 'missing';
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'a list';
  return typeof value === 'object' ? 'a record' : `a ${typeof value}`;
}

/** A reader of a record with these keys, each checked. */
function record<T extends object>(keys: { [P in keyof T]-?: Check<T[P]> }) {
  return (cmd: string, reply: unknown): T => {
    if (typeof reply !== 'object' || reply === null || Array.isArray(reply)) throw new Error(`${cmd} answered ${kindOf(reply)}, not a record`);
    const out = {} as T;
    for (const key of Object.keys(keys) as (keyof T & string)[]) {
      const value = (reply as Record<string, unknown>)[key];
      if (!keys[key](value)) throw new Error(`${cmd} answered a record whose ${key} is ${kindOf(value)}`);
      out[key] = value as T[typeof key];
    }
    return out;
  };
}

const micActivityStatus = record<MicActivityStatus>({ enabled: isBoolean, supported: isBoolean });
const globalShortcutStatus = record<GlobalShortcutStatus>({
  wanted: isBoolean,
  registered: isBoolean,
  acceleratorLabel: isText,
  error: orNull(isText),
});

type Reader<K extends CommandName> = (cmd: K, reply: unknown) => CommandResult<K>;

/** Each command whose result commands.ts declares as a record of named keys. */
export const REPLY_READERS: { [K in CommandName]?: Reader<K> } = {
  get_mic_activity_status: micActivityStatus,
  set_mic_activity_enabled: micActivityStatus,
  get_global_shortcut_status: globalShortcutStatus,
  set_global_shortcut_enabled: globalShortcutStatus,
};

/** The reply as its command's reader reads it; a command with no reader answers as it is. */
export function readReply(cmd: string, reply: unknown): unknown {
  const read = (REPLY_READERS as Record<string, ((cmd: string, reply: unknown) => unknown) | undefined>)[cmd];
  return read ? read(cmd, reply) : reply;
}
