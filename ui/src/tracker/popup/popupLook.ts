// What the popup's status, candle, capsules and focus rings show: the real
// session normally ("auto"), or, from the developer controls, the live or the
// break look with fixed sample figures (a countdown of 60 % of a 25-minute
// block or a 5-minute break, focus 0.35 and break 0.7 of the rings).

export type StatusKind = 'idle' | 'break' | 'live' | 'away';

export interface PopupLook {
  /** The candle burns and the brand mark is lit. */
  live: boolean;
  statusKind: StatusKind;
  status: string;
  /** The focus session is in a break (the break capsule counts down). */
  onBreak: boolean;
  /** A focus session runs (the current capsule counts down). */
  sessionActive: boolean;
  countdown: number | null;
  focusProgress: number;
  breakProgress: number;
  /** During a break, the block before it ran its full time (the focus capsule reads "Done"). */
  blockDone: boolean;
}

/** The real session: its focus session's figures as the look shows them, and what the status is read from. */
export interface RealLook extends Omit<PopupLook, 'live' | 'statusKind' | 'status'> {
  isTracking: boolean;
  activityStatus: string;
  templateBreakActive: boolean;
}

const STATUS_TEXT: Record<StatusKind, string> = { idle: 'Not tracking', break: 'On a break', live: 'Live session', away: 'Away' };

export const SAMPLE_FOCUS_PROGRESS = 0.35;
export const SAMPLE_BREAK_PROGRESS = 0.7;
const SAMPLE_BLOCK_S = 25 * 60;
const SAMPLE_BREAK_S = 5 * 60;

export function popupLook(viewMode: string | undefined, real: RealLook): PopupLook {
  if (viewMode === 'live' || viewMode === 'break') {
    const onBreak = viewMode === 'break';
    // A template break runs inside a live entry: the candle burns in both looks.
    return {
      live: true,
      statusKind: onBreak ? 'break' : 'live',
      status: STATUS_TEXT[onBreak ? 'break' : 'live'],
      onBreak,
      sessionActive: true,
      countdown: Math.round((onBreak ? SAMPLE_BREAK_S : SAMPLE_BLOCK_S) * 0.6),
      focusProgress: SAMPLE_FOCUS_PROGRESS,
      breakProgress: onBreak ? SAMPLE_BREAK_PROGRESS : 0,
      blockDone: false,
    };
  }
  const statusKind: StatusKind = !real.isTracking ? 'idle' : real.templateBreakActive ? 'break' : real.activityStatus === 'active' ? 'live' : 'away';
  return {
    live: real.isTracking && real.activityStatus === 'active',
    statusKind,
    status: STATUS_TEXT[statusKind],
    onBreak: real.onBreak,
    sessionActive: real.sessionActive,
    countdown: real.countdown,
    focusProgress: real.isTracking ? real.focusProgress : 0,
    breakProgress: real.isTracking ? real.breakProgress : 0,
    blockDone: real.blockDone,
  };
}
