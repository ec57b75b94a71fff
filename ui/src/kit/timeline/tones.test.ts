import { describe, expect, it } from 'vitest';
import { oklchOf, projectTone, projectTones, toneStyle } from './tones';
import { setProjectsCache } from '../data/viewModels';

const FIXED = { lightColor: '#9d561e', lightFill: '#f9e8d9', darkColor: '#f0b578', darkFill: '#483328' };
const rgb = (hex: string) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as [number, number, number];

describe('project colour tones', () => {
  it.each(['#e9a45a', '#E9A45A', 'e9a45a', ' #e9A45a '])('%j gives the fixed tones', (c) => expect(projectTones(c)).toEqual(FIXED));

  it('reads a three-digit colour as six digits', () => expect(projectTones('#abc')).toEqual(projectTones('#aabbcc')));

  it.each([null, undefined, '', 'red', '#abcde', '#ggg'])('%j gives no tones and the neutral look', (c) => {
    expect(projectTones(c)).toBeNull();
    expect(toneStyle(c)).toEqual({});
  });

  it('keeps the hue of pure green while bringing every tone into sRGB, and caps the dark chroma', () => {
    const t = projectTones('#00ff00')!;
    const hue = oklchOf(rgb('#00ff00')).h;
    for (const hex of Object.values(t)) {
      expect(hex).toMatch(/^#[0-9a-f]{6}$/);
      const c = oklchOf(rgb(hex));
      if (c.C > 0.02) expect(Math.abs(c.h - hue)).toBeLessThan(4);
    }
    expect(oklchOf(rgb(t.darkFill)).C).toBeLessThanOrEqual(0.042 + 0.004);
    expect(oklchOf(rgb(t.darkColor)).C).toBeLessThanOrEqual(0.11 + 0.004);
    expect(oklchOf(rgb(t.lightColor)).L).toBeCloseTo(0.52, 1);
  });

  it('a real project is toned, the unassigned or unknown one neutral', () => {
    setProjectsCache([{ id: 'p', name: 'P', color: '#60bb98', billing_method: 'none', status: 'active' }]);
    expect(projectTone('p')).toEqual({ className: 'cal-toned', style: { '--cal-lc': '#287659', '--cal-lf': '#e2f0e8', '--cal-dc': '#74d4a6', '--cal-df': '#233e33' } });
    expect(projectTone('unassigned').className).toBe('cal-project-3');
    expect(projectTone('nope').className).toBe('cal-project-3');
    expect(projectTone(null).className).toBe('cal-project-3');
  });
});
