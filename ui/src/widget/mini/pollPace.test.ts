import { describe, expect, it } from 'vitest';
import { distanceToRegions, FAR_POLL_MS, FAST_POLL_MS, HIDDEN_POLL_MS, nextPollDelay, STILL_POLL_MS, type PaceReading } from './pollPace';
import type { Region } from './regions';

const candle: Region = { name: 'candle', x: 300, y: 400, width: 68, height: 80 };
const at = (x: number, y: number, over: Partial<PaceReading> = {}): PaceReading => ({
  visible: true, inside: false, held: false, cursor: { x, y }, regions: [candle], stillReadings: 0, dpr: 1, ...over,
});

describe('click-through poll pace', () => {
  it('measures from the nearest edge, 0 inside', () => {
    expect(distanceToRegions({ x: 310, y: 410 }, [candle])).toBe(0);
    expect(distanceToRegions({ x: 200, y: 440 }, [candle])).toBe(100);
    expect(distanceToRegions({ x: 368 + 30, y: 480 + 40 }, [candle])).toBe(50);
    expect(distanceToRegions({ x: 0, y: 0 }, [])).toBe(Infinity);
  });
  it.each([
    ['over the widget', at(310, 410, { inside: true }), FAST_POLL_MS],
    ['leaving (held regions)', at(0, 0, { held: true }), FAST_POLL_MS],
    ['near and moving', at(250, 440), FAST_POLL_MS],
    ['600 px away and moving', at(300 - 600, 440), 200],
    ['far away', at(-5000, -5000), FAR_POLL_MS],
    ['near but still for three readings', at(250, 440, { stillReadings: 3 }), STILL_POLL_MS],
    ['near and at rest for thirty readings', at(250, 440, { stillReadings: 30 }), FAR_POLL_MS],
    ['near and still for twenty-nine readings', at(250, 440, { stillReadings: 29 }), STILL_POLL_MS],
    ['at rest but over the widget', at(310, 410, { inside: true, stillReadings: 40 }), FAST_POLL_MS],
    ['near and still for two readings', at(250, 440, { stillReadings: 2 }), FAST_POLL_MS],
    ['600 physical px away at DPR 2', at(300 - 600, 440, { dpr: 2 }), 100],
    ['no cursor read yet', at(0, 0, { cursor: null }), FAST_POLL_MS],
    ['no regions measured yet', at(0, 0, { regions: [] }), FAST_POLL_MS],
    ['hidden', at(0, 0, { visible: false, inside: true }), HIDDEN_POLL_MS],
  ])('%s', (_name, reading, ms) => {
    expect(nextPollDelay(reading)).toBe(ms);
  });
});
