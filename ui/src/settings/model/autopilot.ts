// Names and paths of the autopilot rules' programs.
import { appIdFromName, isKnownAppId } from '../../kit/services/knownApps';

/** "  Code.EXE " → "code": how a rule and an app of today are matched. */
export const ruleNameKey = (name: string) => name.trim().toLowerCase().replace(/\.(exe|app)$/i, '');

/**
 * The applications of today offered as new rules: the first five, without the
 * name the foreground probe gives a window it cannot name ("unknown"), which is
 * no program a rule could follow.
 */
export const offeredApps = <T extends { name: string }>(apps: readonly T[]) => apps.filter((a) => ruleNameKey(a.name) !== 'unknown').slice(0, 5);

const segments = (path: string) => path.split(/[/\\]+/).filter(Boolean);

/** The last path segment. */
export const fileNameOf = (path: string) => segments(path).at(-1) ?? '';

/** The file name without ".exe" or ".app": a rule's default name. */
export const programNameOf = (path: string) => fileNameOf(path).replace(/\.(exe|app)$/i, '');

/** "/usr/lib/firefox/firefox" → "firefox › firefox". */
export const shownPath = (path: string) => segments(path).slice(-2).join(' › ');

/**
 * How a rule's row marks its program: the application's icon when it is one
 * the interface knows or one of today's applications has an icon for it
 * (both matched by application id), else a tile with the name's first two
 * characters, or "?".
 */
export type RuleMark = { kind: 'icon'; iconKey: string | null } | { kind: 'tile'; text: string };

export function ruleMark(name: string, today: readonly { id: string; iconKey?: string | null }[]): RuleMark {
  const id = appIdFromName(name);
  const iconKey = today.find((a) => a.id === id && a.iconKey)?.iconKey ?? null;
  if (iconKey || isKnownAppId(id)) return { kind: 'icon', iconKey };
  const text = [...name.trim()].slice(0, 2).join('');
  return { kind: 'tile', text: text || '?' };
}
