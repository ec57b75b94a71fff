import { describe, expect, it } from 'vitest';
import { bridgeRect, initialTracker, scaleRegions, trackerStep, type Region, type TrackerState } from './regions';

const candle: Region = { name: 'candle', x: 0, y: 400, width: 68, height: 80 };

function walk(readings: [number, { x: number; y: number } | null][], regions: Region[] = [candle]) {
  let s: TrackerState = initialTracker();
  return readings.map(([now, cursor]) => {
    const r = trackerStep(s, { now, visible: true, cursor, regions, holdRegions: false });
    s = r.state;
    return [s.inside, r.effects.setTakesPointer ?? null];
  });
}

describe('click-through regions', () => {
  it('grows each region by 8 logical pixels and scales it by the device pixel ratio', () => {
    expect(scaleRegions([{ name: 'capsule', rect: { x: 10, y: 20, width: 100, height: 30 } }, { name: 'candle', rect: { x: 0, y: 0, width: 52, height: 58 } }], 2)).toEqual([
      { name: 'candle', x: -16, y: -16, width: 136, height: 148 },
      { name: 'capsule', x: 4, y: 24, width: 232, height: 92 },
    ]);
    expect(scaleRegions([{ name: 'menu', rect: { x: 0, y: 0, width: 0, height: 10 } }], 1)).toEqual([]);
  });
  it('takes the pointer at once inside and lets go only after 150 ms outside', () => {
    expect(walk([[0, { x: 500, y: 500 }], [90, { x: 10, y: 410 }], [180, { x: 500, y: 10 }], [270, { x: 500, y: 10 }], [360, { x: 500, y: 10 }]])).toEqual([
      [false, null], [true, true], [true, null], [true, null], [false, false],
    ]);
  });
  it('a short excursion outside keeps the pointer', () => {
    expect(walk([[0, { x: 10, y: 410 }], [90, { x: 500, y: 10 }], [180, { x: 10, y: 410 }], [450, { x: 10, y: 410 }]]).map((x) => x[0])).toEqual([true, true, true, true]);
  });
  it('takes the pointer again every 400 ms while inside', () => {
    expect(walk([[0, { x: 10, y: 410 }], [90, { x: 11, y: 410 }], [400, { x: 11, y: 410 }]]).map((x) => x[1])).toEqual([true, null, true]);
  });
  it('a hidden window reports outside and empty regions', () => {
    let s = trackerStep(initialTracker(), { now: 0, visible: true, cursor: { x: 10, y: 410 }, regions: [candle], holdRegions: false }).state;
    const r = trackerStep(s, { now: 90, visible: false, cursor: null, regions: [], holdRegions: false });
    s = r.state;
    expect([s.inside, r.effects]).toEqual([false, { publishRegions: [], reportCursor: { inside: false, movedAt: 90 } }]);
  });
  it('keeps the regions while moving', () => {
    const s = trackerStep(initialTracker(), { now: 0, visible: true, cursor: null, regions: [candle], holdRegions: false }).state;
    expect(trackerStep(s, { now: 90, visible: true, cursor: null, regions: [], holdRegions: true }).state.regions).toEqual([candle]);
  });
  it('bridges the gap between an open card and the pill below it', () => {
    expect(bridgeRect({ x: 0, y: 100, width: 300, height: 100 }, { x: 20, y: 230, width: 200, height: 40 })).toEqual({ x: 0, y: 200, width: 300, height: 30 });
    expect(bridgeRect({ x: 0, y: 100, width: 300, height: 100 }, { x: 20, y: 150, width: 200, height: 40 })).toBe(null);
  });
});
