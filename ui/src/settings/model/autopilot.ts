// Names and paths of the autopilot rules' programs.

/** "  Code.EXE " → "code": how a rule and an app of today are matched. */
export const ruleNameKey = (name: string) => name.trim().toLowerCase().replace(/\.(exe|app)$/i, '');

const segments = (path: string) => path.split(/[/\\]+/).filter(Boolean);

/** The last path segment. */
export const fileNameOf = (path: string) => segments(path).at(-1) ?? '';

/** The file name without ".exe" or ".app": a rule's default name. */
export const programNameOf = (path: string) => fileNameOf(path).replace(/\.(exe|app)$/i, '');

/** "/usr/lib/firefox/firefox" → "firefox › firefox". */
export const shownPath = (path: string) => segments(path).slice(-2).join(' › ');
