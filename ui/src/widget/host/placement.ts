// Where the widget window sits: its corner of the work area, the monitor it
// follows (after a 2 s debounce) and when a demoted widget is raised.

export const WIDGET_SIZE = { width: 400, height: 556 };
/** The window's lowest 80 logical pixels lie below the work area. */
const BELOW = 80;

export interface WorkArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type WidgetSide = 'left' | 'right';

/** Physical and logical positions of the widget on a work area given in physical pixels. */
export function computeWidgetPosition(area: WorkArea, scaleFactor: number, side: WidgetSide) {
  const scale = Number.isFinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
  const right = area.x + area.width;
  const bottom = area.y + area.height;
  return {
    physical: {
      x: Math.round(side === 'right' ? right - WIDGET_SIZE.width * scale : area.x),
      y: Math.round(bottom - (WIDGET_SIZE.height - BELOW) * scale),
    },
    logical: {
      x: side === 'right' ? right / scale - WIDGET_SIZE.width : area.x / scale,
      y: bottom / scale - WIDGET_SIZE.height + BELOW,
    },
  };
}

export function monitorKey(name: string | null | undefined, area: WorkArea): string {
  return `${name || '?'}:${area.x},${area.y}:${area.width}x${area.height}`;
}

export interface FollowState {
  key: string | null;
  candidate: string | null;
  candidateSince: number;
}

/** The follow rule: a different monitor must stay the candidate for 2,000 ms while the widget is visible. */
export function followMonitor(state: FollowState, seen: string, now: number, visible: boolean): { state: FollowState; move: boolean } {
  if (!visible) return { state: { key: seen, candidate: null, candidateSince: 0 }, move: seen !== state.key };
  if (seen === state.key) return { state: { ...state, candidate: null, candidateSince: 0 }, move: false };
  if (state.candidate !== seen) return { state: { ...state, candidate: seen, candidateSince: now }, move: false };
  if (now - state.candidateSince >= 2_000) return { state: { key: seen, candidate: null, candidateSince: 0 }, move: true };
  return { state, move: false };
}

export interface ZorderAbove {
  process?: string;
  topmost?: boolean;
}

export interface ZorderReport {
  demoted?: boolean;
  above?: ZorderAbove[];
  foreground?: string;
}

/** Raise when demoted and the last raise is none or at least 5,000 ms old; with its log line. */
export function decideWidgetRaise(report: ZorderReport | null, lastRaiseAt: number, now: number): string | null {
  if (!report?.demoted) return null;
  if (lastRaiseAt > 0 && now - lastRaiseAt < 5_000) return null;
  const above = (report.above ?? []).filter((a) => !a.topmost).map((a) => a.process).filter(Boolean).join(', ');
  return `demoted under ${above || '?'}; foreground ${report.foreground || '?'}; raised`;
}
