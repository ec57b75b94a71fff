// What a button pressed on one of the nudges' widget lines does. Only the
// buttons the line offered count; the rest are skipped and logged.

export type WidgetActionStep =
  | { kind: 'skip'; outcome: 'not-offered' | 'not-tracking' | 'already-on-break' }
  | { kind: 'extend-break' }
  | { kind: 'start-break' }
  | { kind: 'start-tracking' }
  /** Answered where it was pressed (the widget's own menu) or by the check-ins. */
  | { kind: 'elsewhere' };

/**
 * `offered` is what the line showed, or null for an answer that outlived its
 * line's record (then it cannot be told, and the action stands).
 */
export function widgetActionStep(actionId: string, offered: readonly string[] | null, now: { tracking: boolean; onBreak: boolean }): WidgetActionStep {
  if (offered && !offered.includes(actionId)) return { kind: 'skip', outcome: 'not-offered' };
  if (actionId === 'break-extend') return { kind: 'extend-break' };
  if (actionId === 'idle-start-break') {
    if (!now.tracking) return { kind: 'skip', outcome: 'not-tracking' };
    return now.onBreak ? { kind: 'skip', outcome: 'already-on-break' } : { kind: 'start-break' };
  }
  if (actionId === 'nudge-start') return { kind: 'start-tracking' };
  return { kind: 'elsewhere' };
}
