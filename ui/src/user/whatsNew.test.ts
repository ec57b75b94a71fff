import { describe, expect, it } from 'vitest';
import { whatsNewAtLaunch, type VersionStore } from './whatsNew';

const store = (initial: string | null): VersionStore & { value: string | null } => {
  const s = {
    value: initial,
    get: () => s.value,
    set: (v: string) => {
      s.value = v;
    },
  };
  return s;
};

describe('What’s new at launch', () => {
  it.each<[string | null, string, string | null, string | null]>([
    // last seen, running, the note shown, last seen afterwards
    [null, '0.4.1', null, '0.4.1'],
    ['0.4.0', '0.4.1', '0.4.1', '0.4.0'],
    ['0.4.1', '0.4.1', null, '0.4.1'],
    ['0.3.0', '0.4.1', '0.4.1', '0.3.0'],
    ['0.4.1', '0.5.0', null, '0.4.1'],
  ])('last seen %s, running %s: shows %s', (seen, running, shown, after) => {
    const s = store(seen);
    expect(whatsNewAtLaunch(running, s)?.version ?? null).toBe(shown);
    expect(s.value).toBe(after);
  });

  it('shows the running version’s own note', () => {
    const note = whatsNewAtLaunch('0.4.0', store('0.3.1'));
    expect(note?.version).toBe('0.4.0');
    expect(note?.changes.map((c) => c.label)).toHaveLength(7);
    expect(note?.changes[0].label).toBe('A whole new look');
  });
});
