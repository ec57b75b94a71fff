// The overlay's candle stage override: unset is "Auto", steps stay within 1..12.
export const CANDLE_STAGES = 12;

export function stepStage(current: number | undefined, delta: 1 | -1): number {
  const from = current ?? 1;
  return Math.min(CANDLE_STAGES, Math.max(1, from + delta));
}

export const stageLabel = (stage: number | undefined) => `Stage: ${stage === undefined ? 'Auto' : `${stage}/${CANDLE_STAGES}`}`;
