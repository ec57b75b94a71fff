// The stored sign-in session: the refresh token, sealed by the backend. None
// of these throws; each does nothing outside the desktop shell.
import { invoke, isInsideShell, type CommandArgs, type CommandResult, type InvokeArgs } from '../kit/shell';
import { withTimeout } from './race';

const KEYCHAIN_MS = 4000;

async function quietly<K extends 'session_store' | 'session_load' | 'session_clear' | 'clear_identity_cache'>(cmd: K, args: CommandArgs<K>, label: string, failLog: string): Promise<CommandResult<K> | null> {
  if (!isInsideShell()) return null;
  try {
    return await withTimeout(invoke(cmd, ...([args] as InvokeArgs<K>)), KEYCHAIN_MS, `${label} timed out`);
  } catch (err) {
    console.error(failLog, err);
    return null;
  }
}

export async function storeRefreshToken(refreshToken: string): Promise<void> {
  await quietly('session_store', { refreshToken }, 'keychain store', '[AUTH] Keychain store failed:');
}

export async function loadRefreshToken(): Promise<string | null> {
  const token = await quietly('session_load', {}, 'keychain read', '[AUTH] Keychain read failed:');
  return typeof token === 'string' && token !== '' ? token : null;
}

export async function clearRefreshToken(): Promise<void> {
  await quietly('session_clear', {}, 'keychain clear', '[AUTH] Keychain clear failed:');
}

export async function clearIdentityCache(): Promise<void> {
  await quietly('clear_identity_cache', {}, 'identity cache clear', '[AUTH] Identity cache clear failed:');
}
