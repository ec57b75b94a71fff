// The timer lesson's rules, apart from the panel it wraps: which parts of the
// tracking panel answer a click, how the reveal level rises, what the coach
// says, the lighting timeline and where things sit on the stage.
//
//   level 0 project picker → 1 today's total → 2 rhythm → 3 timers → 4 candle

export type PanelPart = 'project' | 'total' | 'rhythm' | 'timers' | 'candle' | 'session' | 'chrome';

/** The level at which each revealed part starts to respond. */
export const PART_LEVEL = { project: 0, total: 1, rhythm: 2, timers: 3, candle: 4 } as const;
export const MAX_REVEAL = 4;

export interface PanelMode {
  level: number;
  /** The lighting animation is playing. */
  lighting: boolean;
  /** Another session than the practice is running. */
  external: boolean;
  /** The practice is running. */
  practising: boolean;
}

/**
 * Whether a click on a part reaches the panel. The window controls and the
 * dashboard button never do; while the practice runs everything but the
 * project picker does; otherwise only the parts revealed so far.
 */
export function clickReachesPanel(part: PanelPart | null, mode: PanelMode): boolean {
  if (mode.lighting || mode.external || part === null || part === 'chrome') return false;
  if (mode.practising) return part !== 'project';
  if (part === 'session') return false;
  return PART_LEVEL[part] <= mode.level;
}

export type LessonEvent = 'project-picked' | 'total-clicked' | 'rhythm-picked' | 'duration-changed' | 'got-it';

/** The level after an event of the lesson; it never falls. */
export function raiseLevel(level: number, event: LessonEvent): number {
  const at = Math.max(0, Math.min(MAX_REVEAL, Math.trunc(level) || 0));
  switch (event) {
    case 'project-picked':
      return Math.max(at, 1);
    case 'total-clicked':
      return at === 1 ? 2 : at;
    case 'rhythm-picked':
      return Math.max(at, 3);
    case 'duration-changed':
      return Math.max(at, 4);
    case 'got-it':
      return at === 1 ? 2 : at === 3 ? 4 : at;
  }
}

export type Coach = { kind: 'pointer'; part: PanelPart; text: string } | { kind: 'card'; part: PanelPart; text: string };

/** Goal hours as the card reads them: one decimal only when fractional. */
export const goalHoursText = (hours: number) => (Number.isInteger(hours) ? String(hours) : hours.toFixed(1));

/** The goal the card names: the provider's, else the panel's, else 8. */
export const lessonGoalHours = (provider: number | null | undefined, panel: number | null | undefined) =>
  provider && provider > 0 ? provider : panel && panel > 0 ? panel : 8;

export function coachFor(level: number, menuOpen: boolean, goalHours: number): Coach {
  switch (level) {
    case 0:
      return { kind: 'pointer', part: 'project', text: menuOpen ? 'Choose your project' : 'Pick your project' };
    case 1:
      return { kind: 'card', part: 'total', text: `Your total today, against your ${goalHoursText(goalHours)}-hour goal. Every minute you track adds up here.` };
    case 2:
      return { kind: 'pointer', part: 'rhythm', text: menuOpen ? 'Pick a rhythm' : 'Choose how you like to work' };
    case 3:
      return { kind: 'card', part: 'timers', text: 'Your focus and break timers. Click one to change how long it runs.' };
    default:
      return { kind: 'pointer', part: 'candle', text: 'Click the candle to light it' };
  }
}

/** The coach is recomputed this often, and first shown after a short pause. */
export const COACH_TICK_MS = 200;
export const COACH_FIRST_MS = 120;

// The lighting, from the moment the practice starts.
export const LIGHTING = { fold: 800, land: 1_350, burstEnd: 1_400, advance: 2_700, advanceReduced: 1_600, settle: 1_500 } as const;

/** How small the panel is when it lands in the widget. */
export const FOLD_SCALE = 0.12;

export type LightingPhase = 'burst' | 'folding' | 'landed' | 'done';

export function lightingPhase(elapsedMs: number): { phase: LightingPhase; burst: boolean } {
  const burst = elapsedMs < LIGHTING.burstEnd;
  if (elapsedMs < LIGHTING.fold) return { phase: 'burst', burst };
  if (elapsedMs < LIGHTING.land) return { phase: 'folding', burst };
  return { phase: 'landed', burst };
}

/** When the journey moves on after lighting, and when the lighting state ends. */
export function lightingSchedule(reducedMotion: boolean): { advance: number; end: number } {
  const advance = reducedMotion ? LIGHTING.advanceReduced : LIGHTING.advance;
  return { advance, end: advance + LIGHTING.settle };
}

/** The tracking panel at the platform's popup size. */
export const panelSize = (platform: string) =>
  platform === 'macos' ? { width: 336, height: 618, radius: 22 } : { width: 364, height: 606, radius: 31 };

/** The panel scaled to fit the stage, never below 0.6 nor above 1. */
export function panelScale(stage: { width: number; height: number }, panel: { width: number; height: number }): number {
  if (!(stage.width > 0) || !(stage.height > 0)) return 1;
  return Math.min(1, Math.max(0.6, Math.min(stage.width / panel.width, stage.height / panel.height)));
}

export const CARD = { width: 236, gap: 18, margin: 16 } as const;
export const POINTER_FLIP_PX = 240;

/** The card goes to the right of the panel when it fits there, else to the left. */
export function cardSide(panel: { left: number; right: number }, stageWidth: number): 'right' | 'left' {
  return panel.right + CARD.gap + CARD.width + CARD.margin <= stageWidth ? 'right' : 'left';
}

/** The pointer's label flips to its left near the stage's right edge. */
export const pointerFlips = (x: number, stageWidth: number) => stageWidth - x < POINTER_FLIP_PX;

/** The gap between the panel's edge and the pointer's arrow. */
export const POINTER_GAP = 10;

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * Where a pointer goes, in stage coordinates: outside the panel, level with the
 * part it speaks of, its arrow towards the part. Inside the panel it would lie
 * over the panel's own controls (the dial's rings, the presets, the window's
 * buttons), whatever the panel's scale. It sits right of the panel and points
 * left, or, within 240 px of the stage's right edge, left of the panel and
 * points right. `x` is the arrow's tip.
 */
export function placePointer(panel: Box, part: Box, stageWidth: number): { x: number; y: number; flip: boolean } {
  const flip = pointerFlips(panel.right + POINTER_GAP, stageWidth);
  return { x: flip ? panel.left - POINTER_GAP : panel.right + POINTER_GAP, y: (part.top + part.bottom) / 2, flip };
}
