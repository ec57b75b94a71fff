// The widget log: the last 200 lines in memory, each also appended to the
// log file through the backend (failures ignored).
import { invoke, isInsideShell } from '../../shell';

const KEEP = 200;
const entries: string[] = [];

export function appendWidgetLog(text: string, now: number = Date.now()): void {
  const line = `${new Date(now).toISOString()} ${text}`;
  entries.push(line);
  if (entries.length > KEEP) entries.splice(0, entries.length - KEEP);
  if (isInsideShell()) void invoke('append_widget_log', { line }).catch(() => undefined);
}

export const widgetLogEntries = () => [...entries];
