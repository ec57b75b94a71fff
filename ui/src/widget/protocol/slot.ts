// The widget's one message slot: which message it shows, what it answers to a
// new one, and when the shown one runs out. Pure: the widget page keeps the
// state and sends the answers.
import { rankOf, type WidgetDisposition, type WidgetMessage } from '../../kit/notices/widgetMessages';

export interface SlotState {
  message: WidgetMessage;
  shownAt: number;
  receivedAt: number;
  heldAt: number | null;
}

export type Slot = SlotState | null;

/** The answer to an arriving message and the slot afterwards; null: ignore it (no id). */
export function offerMessage(slot: Slot, message: Partial<WidgetMessage> | null, now: number, busy: boolean): { disposition: WidgetDisposition; slot: Slot } | null {
  if (!message || typeof message.id !== 'string' || !message.id) return null;
  if (typeof message.deadlineAt === 'number' && now > message.deadlineAt) return { disposition: 'dropped-stale', slot };
  if (busy) return { disposition: 'dropped-busy', slot };
  if (slot && rankOf(message.priority) >= rankOf(slot.message.priority)) return { disposition: 'dropped-busy', slot };
  const m = message as WidgetMessage;
  return { disposition: 'shown', slot: { message: { ...m, actions: Array.isArray(m.actions) ? m.actions : [] }, shownAt: now, receivedAt: now, heldAt: null } };
}

/** Holds the slot (pauses its lifetime) or releases it, moving shownAt on by the held time. */
export function holdSlot(slot: Slot, held: boolean, now: number): Slot {
  if (!slot) return slot;
  if (held) return slot.heldAt === null ? { ...slot, heldAt: now } : slot;
  if (slot.heldAt === null) return slot;
  return { ...slot, shownAt: slot.shownAt + (now - slot.heldAt), heldAt: null };
}

/** Whether the shown message's lifetime is over at `now`. */
export function slotExpired(slot: Slot, now: number): boolean {
  return Boolean(slot && slot.heldAt === null && now - slot.shownAt >= slot.message.ttlMs);
}

/** What a cancel does: only the shown id clears the slot. */
export function cancelSlot(slot: Slot, id: unknown): Slot {
  return slot && slot.message.id === id ? null : slot;
}
