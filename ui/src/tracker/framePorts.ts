// What the window's frame hands the tracking provider from the areas above it:
// the widget that the tracker's own lines go to (the idle question, the
// auto-start notice), and the developer controls (the seconds added by hand,
// shown in the totals and never stored, and where the focus session is
// published for the other windows). Without a frame's ports (a test, an
// embedded panel) nothing reaches the widget, nothing is added and nothing is
// published.
import { createContext, useContext } from 'react';
import type { OutgoingMessage, SendResult, WidgetHandlers } from '../kit/notices/widgetMessages';
import type { ManualTime } from './trackingContext';

export interface WidgetLines {
  sendWidgetMessage(message: OutgoingMessage, handlers?: WidgetHandlers): Promise<SendResult>;
  cancelWidgetMessage(id: string): void;
}

export interface TrackerDevHooks {
  manualSeconds: ManualTime;
  setManualSeconds: (seconds: ManualTime) => void;
  resetManualSeconds: () => void;
  readSessionInfo: () => unknown;
  updateSessionInfo: (info: unknown) => void;
  /** Multiplies the seconds the engine credits and the focus session counts (1 normally). */
  timerSpeed: number;
  /** "auto", or a look the popup previews with sample figures ("live", "break"). */
  viewMode?: string;
  /** The candle's stage, 1 to 12, in place of the day's progress (none normally). */
  candleStageOverride?: number;
}

export interface TrackerPorts {
  /** The widget bridge, asked for when a line is sent (the window makes it on first use). */
  widgetLines?: () => WidgetLines;
  dev?: TrackerDevHooks;
}

export const TrackerPortsContext = createContext<TrackerPorts>({});

export const useTrackerPorts = (): TrackerPorts => useContext(TrackerPortsContext);
