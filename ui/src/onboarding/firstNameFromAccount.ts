// The first name an account offers: its given name, the older answers' name,
// its full name, then the profile's display name; the first usable one's
// first word, cut to 60 characters.
export interface AccountNames {
  givenName?: unknown;
  olderName?: unknown;
  fullName?: unknown;
  displayName?: unknown;
  email?: string | null;
}

/** Blank, an address, or a name the product puts in for nobody. */
export function isPlaceholderName(name: string): boolean {
  const t = name.trim().toLowerCase();
  return t === '' || t.includes('@') || t === 'vantory user' || t === 'local user';
}

const squash = (s: string) => s.toLowerCase().replace(/[\s._\-+]/g, '');

export function firstNameFromAccount(a: AccountNames): string {
  const local = (a.email ?? '').split('@')[0]?.trim() ?? '';
  const candidates: [unknown, 'plain' | 'notLocal' | 'display'][] = [
    [a.givenName, 'plain'],
    [a.olderName, 'notLocal'],
    [a.fullName, 'notLocal'],
    [a.displayName, 'display'],
  ];
  for (const [value, rule] of candidates) {
    if (typeof value !== 'string') continue;
    const first = value.trim().split(/\s+/)[0] ?? '';
    if (!first || isPlaceholderName(value)) continue;
    if (rule === 'notLocal' && local && value.trim() === local) continue;
    if (rule === 'display' && local && (squash(value) === squash(local) || squash(first) === squash(local))) continue;
    return first.slice(0, 60);
  }
  return '';
}

/** Whether a display name is a placeholder or only the account's e-mail local part. */
export function isEmailLikeDisplayName(name: unknown, email: string | null | undefined): boolean {
  if (typeof name !== 'string' || isPlaceholderName(name)) return true;
  const local = (email ?? '').split('@')[0]?.trim() ?? '';
  if (!local) return false;
  const first = name.trim().split(/\s+/)[0] ?? '';
  return squash(name) === squash(local) || squash(first) === squash(local);
}
