// The widget log: the last 200 lines in memory, each also appended to the
// log file through the backend (failures ignored).
import { createLogRing, invoke, isInsideShell } from '../../kit/shell';

const ring = createLogRing(200);

export function appendWidgetLog(text: string, now: number = Date.now()): void {
  const line = ring.append(text, now);
  if (isInsideShell()) void invoke('append_widget_log', { line }).catch(() => undefined);
}

export const widgetLogEntries = () => ring.entries();
