import { describe, expect, it } from 'vitest';
import { cardSide, clickReachesPanel, coachFor, lessonGoalHours, lightingPhase, lightingSchedule, panelScale, panelSize, placePointer, raiseLevel, type LessonEvent, type PanelMode, type PanelPart } from './timerLesson';

const idle = (level: number): PanelMode => ({ level, lighting: false, external: false, practising: false });

describe('which clicks reach the panel', () => {
  const cases: [string, PanelPart | null, PanelMode, boolean][] = [
    ['the project picker at level 0', 'project', idle(0), true],
    ['the total before it is revealed', 'total', idle(0), false],
    ['the total at level 1', 'total', idle(1), true],
    ['a rhythm preset at level 1', 'rhythm', idle(1), false],
    ['a rhythm preset at level 2', 'rhythm', idle(2), true],
    ['the timers at level 3', 'timers', idle(3), true],
    ['the candle at level 3', 'candle', idle(3), false],
    ['the candle at level 4', 'candle', idle(4), true],
    ['the window controls, ever', 'chrome', idle(4), false],
    ['outside any part', null, idle(4), false],
    ['the break button without a practice', 'session', idle(4), false],
    ['the break button while practising', 'session', { ...idle(0), practising: true }, true],
    ['the candle while practising at level 0', 'candle', { ...idle(0), practising: true }, true],
    ['the project picker while practising', 'project', { ...idle(4), practising: true }, false],
    ['anything while lighting', 'candle', { ...idle(4), practising: true, lighting: true }, false],
    ['anything while another session runs', 'project', { ...idle(4), external: true }, false],
  ];
  it.each(cases)('%s', (_, part, mode, want) => expect(clickReachesPanel(part, mode)).toBe(want));
});

describe('the reveal level', () => {
  const cases: [number, LessonEvent, number][] = [
    [0, 'project-picked', 1],
    [3, 'project-picked', 3],
    [0, 'total-clicked', 0],
    [1, 'total-clicked', 2],
    [2, 'total-clicked', 2],
    [0, 'rhythm-picked', 3],
    [4, 'rhythm-picked', 4],
    [1, 'duration-changed', 4],
    [1, 'got-it', 2],
    [3, 'got-it', 4],
    [0, 'got-it', 0],
    [2, 'got-it', 2],
    [9, 'got-it', 4],
  ];
  it.each(cases)('level %i after %s is %i', (level, event, want) => expect(raiseLevel(level, event)).toBe(want));
});

describe('the coach', () => {
  it('points, or shows a card, by level', () => {
    expect(coachFor(0, false, 8)).toEqual({ kind: 'pointer', part: 'project', text: 'Pick your project' });
    expect(coachFor(0, true, 8).text).toBe('Choose your project');
    expect(coachFor(1, false, 7.5)).toEqual({ kind: 'card', part: 'total', text: 'Your total today, against your 7.5-hour goal. Every minute you track adds up here.' });
    expect(coachFor(1, false, 8).text).toContain('your 8-hour goal');
    expect(coachFor(2, false, 8).text).toBe('Choose how you like to work');
    expect(coachFor(3, false, 8)).toMatchObject({ kind: 'card', part: 'timers' });
    expect(coachFor(4, false, 8)).toEqual({ kind: 'pointer', part: 'candle', text: 'Click the candle to light it' });
  });
  it('names the provider’s goal, else the panel’s, else 8', () => {
    expect(lessonGoalHours(6, 7)).toBe(6);
    expect(lessonGoalHours(0, 7)).toBe(7);
    expect(lessonGoalHours(null, undefined)).toBe(8);
  });
  it('puts the card right of the panel when 236 px, the gap and the margin fit, else left', () => {
    expect(cardSide({ left: 0, right: 364 }, 364 + 18 + 236 + 16)).toBe('right');
    expect(cardSide({ left: 0, right: 364 }, 364 + 18 + 236 + 15)).toBe('left');
  });
});

describe('the pointer', () => {
  // The panel at the lesson's smallest and largest scale, centred on stages of the widths the window gives.
  const panelAt = (stage: number, scale: number) => {
    const width = 364 * scale;
    const left = (stage - width) / 2;
    return { left, right: left + width, top: 0, bottom: 606 * scale };
  };
  const candle = (panel: { left: number; right: number; bottom: number }) => {
    const mid = (panel.left + panel.right) / 2;
    return { left: mid - 50, right: mid + 50, top: panel.bottom * 0.45, bottom: panel.bottom * 0.6 };
  };
  it.each([
    [1_000, 0.6, false],
    [1_000, 1, false],
    [600, 0.6, true],
    [600, 1, true],
    [420, 0.6, true],
  ])('on a %i px stage at scale %f sits outside the panel, level with the part (flipped %s)', (stage, scale, flip) => {
    const panel = panelAt(stage, scale);
    const part = candle(panel);
    const got = placePointer(panel, part, stage);
    expect(got.flip).toBe(flip);
    expect(got.y).toBeCloseTo((part.top + part.bottom) / 2);
    // The arrow's tip stands clear of the panel on the side its label lies.
    if (flip) expect(got.x).toBeLessThan(panel.left);
    else expect(got.x).toBeGreaterThan(panel.right);
  });
  it('flips within 240 px of the right edge', () => {
    const panel = { left: 0, right: 400, top: 0, bottom: 600 };
    expect(placePointer(panel, panel, 400 + 10 + 240).flip).toBe(false);
    expect(placePointer(panel, panel, 400 + 10 + 239).flip).toBe(true);
  });
});

describe('the panel on the stage', () => {
  it('has the popup’s size for the platform', () => {
    expect(panelSize('windows')).toEqual({ width: 364, height: 606, radius: 31 });
    expect(panelSize('linux')).toEqual({ width: 364, height: 606, radius: 31 });
    expect(panelSize('macos')).toEqual({ width: 336, height: 618, radius: 22 });
  });
  it.each([
    [{ width: 800, height: 900 }, 1],
    [{ width: 364, height: 303 }, 0.6],
    [{ width: 291.2, height: 900 }, 0.8],
    [{ width: 0, height: 0 }, 1],
  ])('a stage of %o scales it by %f', (stage, want) => expect(panelScale(stage, { width: 364, height: 606 })).toBeCloseTo(want));
});

describe('the lighting', () => {
  it.each([
    [0, 'burst', true],
    [799, 'burst', true],
    [800, 'folding', true],
    [1_350, 'landed', true],
    [1_400, 'landed', false],
  ])('at %i ms it is %s (burst %s)', (ms, phase, burst) => expect(lightingPhase(ms)).toEqual({ phase, burst }));
  it('moves on at 2,700 ms, or 1,600 ms with reduced motion, and ends 1,500 ms later', () => {
    expect(lightingSchedule(false)).toEqual({ advance: 2_700, end: 4_200 });
    expect(lightingSchedule(true)).toEqual({ advance: 1_600, end: 3_100 });
  });
});
