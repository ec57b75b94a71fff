// Four tones of one project colour, readable on the light and the dark theme:
// a strong colour for text and edges and a pale fill for each. They are found
// in OKLCH at a fixed lightness, keeping the hue and reducing chroma until the
// tone fits inside sRGB.
import { projectById, UNASSIGNED_ID } from '../data/viewModels';

export interface Tones {
  lightColor: string;
  lightFill: string;
  darkColor: string;
  darkFill: string;
}

const TARGETS: Record<keyof Tones, { L: number; factor: number; cap: number }> = {
  lightColor: { L: 0.52, factor: 1, cap: Infinity },
  lightFill: { L: 0.942, factor: 0.2, cap: Infinity },
  darkColor: { L: 0.795, factor: 1, cap: 0.11 },
  darkFill: { L: 0.343, factor: 1, cap: 0.042 },
};

const FIXED: Record<string, Tones> = {
  '#e9a45a': { lightColor: '#9d561e', lightFill: '#f9e8d9', darkColor: '#f0b578', darkFill: '#483328' },
  '#60bb98': { lightColor: '#287659', lightFill: '#e2f0e8', darkColor: '#74d4a6', darkFill: '#233e33' },
  '#809de0': { lightColor: '#3c68b2', lightFill: '#e5edfa', darkColor: '#91b6f7', darkFill: '#283b56' },
};

const cache = new Map<string, Tones | null>();

type Rgb = [number, number, number];

function parseHex(text: string): Rgb | null {
  const m = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
  if (!m) return null;
  const hex = m[1].length === 3 ? [...m[1]].map((c) => c + c).join('') : m[1];
  return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as Rgb;
}

const toHex = (rgb: Rgb) =>
  '#' + rgb.map((c) => Math.round(Math.min(1, Math.max(0, c)) * 255).toString(16).padStart(2, '0')).join('');

const toLinear = (c: number) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const fromLinear = (c: number) => (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055);

function linearToOklab([r, g, b]: Rgb): Rgb {
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return [
    0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s,
    1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s,
    0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s,
  ];
}

function oklabToLinear([L, a, b]: Rgb): Rgb {
  const l = (L + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const m = (L - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (L - 0.0894841775 * a - 1.291485548 * b) ** 3;
  return [
    4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
    -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
    -0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s,
  ];
}

/** The OKLCH chroma and hue (degrees) of an sRGB colour. */
export function oklchOf(rgb: Rgb): { L: number; C: number; h: number } {
  const [L, a, b] = linearToOklab(rgb.map(toLinear) as Rgb);
  let h = (Math.atan2(b, a) * 180) / Math.PI;
  if (h < 0) h += 360;
  return { L, C: Math.hypot(a, b), h };
}

function tone(L: number, chroma: number, hue: number): string {
  const rad = (hue * Math.PI) / 180;
  let c = chroma;
  let lin = oklabToLinear([L, c * Math.cos(rad), c * Math.sin(rad)]);
  const outside = (v: Rgb) => v.some((x) => x < -0.0001 || x > 1.0001);
  for (let i = 0; i < 24 && outside(lin); i++) {
    c *= 0.9;
    lin = oklabToLinear([L, c * Math.cos(rad), c * Math.sin(rad)]);
  }
  return toHex(lin.map((x) => fromLinear(Math.min(1, Math.max(0, x)))) as Rgb);
}

export function projectTones(colour: string | null | undefined): Tones | null {
  const key = colour == null ? '' : String(colour);
  if (cache.has(key)) return cache.get(key)!;
  const rgb = parseHex(key);
  let result: Tones | null = null;
  if (rgb) {
    result = FIXED[toHex(rgb)] ?? null;
    if (!result) {
      const { C, h } = oklchOf(rgb);
      const entries = Object.entries(TARGETS).map(([name, t]) => [name, tone(t.L, Math.min(C * t.factor, t.cap), h)]);
      result = Object.fromEntries(entries) as unknown as Tones;
    }
  }
  cache.set(key, result);
  return result;
}

export function toneStyle(colour: string | null | undefined): Record<string, string> {
  const t = projectTones(colour);
  if (!t) return {};
  return { '--cal-lc': t.lightColor, '--cal-lf': t.lightFill, '--cal-dc': t.darkColor, '--cal-df': t.darkFill };
}

export function projectTone(projectId: string | null | undefined): { className: string; style: Record<string, string> } {
  const p = projectById(projectId);
  if (!projectId || projectId === UNASSIGNED_ID || !p.real) return { className: 'cal-project-3', style: {} };
  return { className: 'cal-toned', style: toneStyle(p.color) };
}
