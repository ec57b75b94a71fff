// The candle's geometry: which body picture a stage draws, and where the wick
// and the flame sit over it, in pixels of the drawn size.

export const CANDLE_STAGE_COUNT = 12;
export const CANDLE_BOX = { width: 863, height: 966 };
/** The body top of each stage, in drawing units from the top of the box. */
export const CANDLE_BODY_TOPS = [0, 41, 148, 220, 277, 317, 383, 388, 543, 617, 647, 771] as const;

/** Where the wick and flame artwork sit, in drawing units added to their places. */
export interface CandleTuning {
  combinedOffset: number;
  wickOffset: number;
  flameOffset: number;
}

export const DEFAULT_CANDLE_TUNING: CandleTuning = { combinedOffset: -315, wickOffset: 53, flameOffset: 200 };

export const clampStage = (stage: number) => Math.min(CANDLE_STAGE_COUNT, Math.max(1, Math.round(Number.isFinite(stage) ? stage : 1)));

export function candleStageForProgress(seconds: number, goalSeconds: number): number {
  const goal = goalSeconds > 0 ? goalSeconds : 1;
  return Math.min(12, Math.max(1, Math.floor((Math.max(0, seconds) / goal) * 12) + 1));
}

export interface CandleGeometry {
  stage: number;
  scale: number;
  width: number;
  height: number;
  wick: { width: number; height: number; top: number };
  flame: { width: number; height: number; top: number };
  body: string;
}

export function candleGeometry(size: number, stage: number, tuning: CandleTuning = DEFAULT_CANDLE_TUNING): CandleGeometry {
  const s = clampStage(stage);
  const scale = size / CANDLE_BOX.width;
  const wickWidth = 0.06 * size;
  const wickHeight = (wickWidth * 248.32) / 48.62;
  const flameWidth = 0.2 * size;
  const flameHeight = (flameWidth * 354.64) / 233.64;
  const wickTopUnits = CANDLE_BODY_TOPS[s - 1] + 80;
  const flameTopUnits = wickTopUnits - flameHeight / scale + 22;
  return {
    stage: s,
    scale,
    width: size,
    height: Math.round(CANDLE_BOX.height * scale),
    wick: { width: wickWidth, height: wickHeight, top: wickTopUnits * scale + (tuning.combinedOffset + tuning.wickOffset) * scale },
    flame: { width: flameWidth, height: flameHeight, top: flameTopUnits * scale + (tuning.combinedOffset + tuning.flameOffset) * scale },
    body: `/Candles/${s}.svg`,
  };
}
