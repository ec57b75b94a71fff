import { describe, expect, it } from 'vitest';
import { nudgesFor, rotatingNudge } from './frustrationNudges';

describe('the frustrations stage', () => {
  it('shows one candle line per pick, the last picked first', () => {
    expect(nudgesFor(['focus', 'overwork'])).toEqual([
      { id: 'overwork', text: 'Break started. Breathe.' },
      { id: 'focus', text: '2h deep. Focused.' },
    ]);
    expect(nudgesFor(['start'])[0].text).toBe('Light the candle when you start.');
    expect(nudgesFor(['unknown'])).toEqual([]);
  });
  it('rotates through the samples when nothing is picked', () => {
    expect(rotatingNudge(0).id).toBe('focus');
    expect(rotatingNudge(1).id).toBe('start');
    expect(rotatingNudge(6).id).toBe('focus');
  });
});
