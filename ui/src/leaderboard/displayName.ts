// Display names on the leaderboard: white space folded, hidden and control characters refused,
// 2 to 24 characters with at least 2 letters or digits.
export const NAME_MIN = 2;
export const NAME_MAX = 24;

const SPACE = /[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]+/gu;
// Control characters are exactly what this pattern looks for.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/u;
const INVISIBLE = /[\u00ad\u115f\u1160\u200b\u200c\u200e\u200f\u202a-\u202e\u2060-\u2064\u2066-\u2069\u3164\ufeff\uffa0]/u;

export type NameProblem = 'control' | 'invisible' | 'short' | 'long' | 'letters';

export function normalizeDisplayName(raw: string): string {
  return String(raw ?? '')
    .replace(SPACE, ' ')
    .replace(/^ /, '')
    .replace(/ $/, '');
}

export function displayNameProblem(name: string): NameProblem | null {
  if (CONTROL.test(name)) return 'control';
  if (INVISIBLE.test(name)) return 'invisible';
  const points = [...name].length;
  if (points < NAME_MIN) return 'short';
  if (points > NAME_MAX) return 'long';
  if ((name.match(/[\p{L}\p{Nd}]/gu) ?? []).length < 2) return 'letters';
  return null;
}

const TEXTS: Record<NameProblem, string> = {
  control: 'Use letters, numbers and spaces.',
  invisible: 'The name has a hidden character. Type it again.',
  short: `Use at least ${NAME_MIN} characters.`,
  long: `Use at most ${NAME_MAX} characters.`,
  letters: 'Use at least 2 letters or numbers.',
};

export const displayNameProblemText = (problem: NameProblem | null) => (problem ? TEXTS[problem] : null);

export function nameInitials(name: string): string {
  const words = normalizeDisplayName(String(name ?? '').replace(/\./g, ' '))
    .split(' ')
    .filter(Boolean);
  if (words.length === 0) return '?';
  const first = (w: string, n: number) => [...w].slice(0, n).join('');
  return (words.length >= 2 ? first(words[0], 1) + first(words[1], 1) : first(words[0], 2)).toUpperCase();
}
