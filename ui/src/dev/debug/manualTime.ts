// The overlay's manual time: minutes typed in the debug overlay, kept as
// seconds by the debug controls and added by the tracking provider to the
// totals it shows. They never reach the stored entries or the tracker engine.

export interface ManualSeconds {
  productive: number;
  idle: number;
  break: number;
}

export const NO_MANUAL_SECONDS: ManualSeconds = { productive: 0, idle: 0, break: 0 };

/** Whole seconds for typed minutes; empty, unreadable or negative text adds nothing. */
export function minutesToSeconds(text: string): number {
  const n = Number(text.trim());
  return text.trim() !== '' && Number.isFinite(n) && n > 0 ? Math.round(n * 60) : 0;
}

export function addManualMinutes(current: ManualSeconds, minutes: { productive: string; idle: string; break: string }): ManualSeconds {
  return {
    productive: current.productive + minutesToSeconds(minutes.productive),
    idle: current.idle + minutesToSeconds(minutes.idle),
    break: current.break + minutesToSeconds(minutes.break),
  };
}

/** A typed timer value for a setter, or null when it is not a number at or above `min`. */
export function timerValue(text: string, min: number): number | null {
  const n = Number(text.trim());
  return text.trim() !== '' && Number.isFinite(n) && n >= min ? n : null;
}
