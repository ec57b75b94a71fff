// The note lines a slot's card lists: check-ins of the same words that follow
// within a minute are one line; the check-in that titles the slot is left
// out, and the card says which part of the slot it covers when not all.
import type { TimelineSlot } from './dayTimeline';
import { normalizedText, noteText } from './dayTimeline';

export const LINE_JOIN_MS = 60_000;

export interface NoteLine {
  key: string;
  text: string;
  startMs: number;
  endMs: number;
  kind: 'check_in' | 'manual';
}

export function noteLines(notes: TimelineSlot['notes']): NoteLine[] {
  const lines: NoteLine[] = [];
  for (const n of notes) {
    const text = noteText(n).trim();
    if (!text) continue;
    const last = lines[lines.length - 1];
    if (n.kind === 'check_in' && last && last.kind === 'check_in' && normalizedText(last.text) === normalizedText(text) && n.startMs <= last.endMs + LINE_JOIN_MS) {
      last.endMs = Math.max(last.endMs, n.endMs);
      continue;
    }
    lines.push({ key: String(n.id), text, startMs: n.startMs, endMs: n.endMs, kind: n.kind === 'check_in' ? 'check_in' : 'manual' });
  }
  return lines;
}

export function slotNoteLines(slot: Pick<TimelineSlot, 'notes' | 'description' | 'startMs' | 'endMs'>): { lines: NoteLine[]; partial: { startMs: number; endMs: number } | null } {
  const all = noteLines(slot.notes);
  if (!slot.description) return { lines: all, partial: null };
  const own = all.filter((l) => l.kind === 'check_in' && normalizedText(l.text) === normalizedText(slot.description ?? ''));
  const lines = all.filter((l) => !own.includes(l));
  if (!own.length) return { lines, partial: null };
  const startMs = Math.min(...own.map((l) => l.startMs));
  const endMs = Math.max(...own.map((l) => l.endMs));
  const partial = startMs - slot.startMs > LINE_JOIN_MS || slot.endMs - endMs > LINE_JOIN_MS ? { startMs: Math.max(startMs, slot.startMs), endMs: Math.min(endMs, slot.endMs) } : null;
  return { lines, partial };
}
