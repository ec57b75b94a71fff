// The quiet-hours choices: every quarter hour, and a stored odd value first.
import { parseTimeText, printMinutes } from './clock';

export function quietHourChoices(stored: string, format: string): { value: string; label: string }[] {
  const list = Array.from({ length: 96 }, (_, i) => ({ value: printMinutes(i * 15), label: printMinutes(i * 15, format) }));
  if (!list.some((c) => c.value === stored)) list.unshift({ value: stored, label: printMinutes(parseTimeText(stored, 0), format) });
  return list;
}
