// The tracker window's side of the widget protocol: presence, sending a message
// and waiting for its acknowledgement, withdrawing it, and routing the outcome
// (an action or an expiry) to the sender's handlers.
//
//   send ──► widget:message ──► ack "shown"        → handlers kept until the outcome
//                           └─► ack dropped-*      → handlers dropped
//                           └─► no ack in 2,000 ms → handlers dropped, cancel sent
import type { TrackerClock } from '../../tracker/trackerClock';
import { FROM_WIDGET } from '../../kit/shell/senders';
import {
  WIDGET_ACK_WAIT_MS,
  WIDGET_DEADLINE_MS,
  WIDGET_EVENTS,
  newMessageId,
  type OutgoingMessage,
  type SendResult,
  type WidgetAck,
  type WidgetHandlers,
  type WidgetMoment,
} from '../../kit/notices/widgetMessages';
import type { WidgetTransport } from './transport';

/**
 * An outcome the sender's handlers do not take: of a message whose handlers are
 * gone, or of a line sent without an action handler, with the actions it offered.
 */
export type WidgetOutcome =
  | { kind: 'action'; messageId: string; actionId: string; offered?: string[] }
  | { kind: 'expire'; messageId: string };

export interface WidgetBridgeDeps {
  clock: TrackerClock;
  transport: WidgetTransport;
  /** Whether the moment is muted in the widget preferences. */
  isMuted: (moment: WidgetMoment | undefined) => boolean;
}

const WIDGET = 'mini';

export function createWidgetBridge({ clock, transport, isMuted }: WidgetBridgeDeps) {
  const handlers = new Map<string, WidgetHandlers & { offered: string[] }>();
  let currentId: string | null = null;
  let outcomesInstalled = false;
  let fallback: ((o: WidgetOutcome) => void) | null = null;
  const presence = { present: false, startedAt: 0, heartbeatAt: 0 };

  const drop = (id: string) => {
    handlers.delete(id);
    if (currentId === id) currentId = null;
  };

  const idOf = (payload: unknown, key: string): string | null => {
    const v = payload && typeof payload === 'object' ? (payload as Record<string, unknown>)[key] : undefined;
    return typeof v === 'string' && v ? v : null;
  };

  async function installOutcomes(): Promise<void> {
    if (outcomesInstalled) return;
    outcomesInstalled = true;
    try {
      await transport.listen(WIDGET_EVENTS.action, FROM_WIDGET, (p) => {
        const id = idOf(p, 'messageId');
        const actionId = idOf(p, 'actionId');
        if (!id || !actionId) return;
        const h = handlers.get(id);
        if (!h) return fallback?.({ kind: 'action', messageId: id, actionId });
        drop(id);
        // A line sent without a handler of its own (the not-tracking nudge's Start) is answered
        // where forgotten messages are, with what it offered.
        if (h.onAction) h.onAction(actionId);
        else fallback?.({ kind: 'action', messageId: id, actionId, offered: h.offered });
      });
      await transport.listen(WIDGET_EVENTS.expired, FROM_WIDGET, (p) => {
        const id = idOf(p, 'id');
        if (!id) return;
        const h = handlers.get(id);
        if (!h) return fallback?.({ kind: 'expire', messageId: id });
        drop(id);
        h.onExpire?.();
      });
    } catch {
      outcomesInstalled = false; // tried again at the next send
    }
  }

  function isWidgetStale(now: number, startLimit = 20_000, beatLimit = 20_000): boolean {
    if (!presence.present) return false;
    if (presence.heartbeatAt === 0) return presence.startedAt > 0 && now - presence.startedAt > startLimit;
    return now - presence.heartbeatAt > beatLimit;
  }

  const isWidgetReachable = (now: number) => presence.present && !isWidgetStale(now, 20_000, 15_000);

  async function sendWidgetMessage(message: OutgoingMessage, h: WidgetHandlers = {}, options: { ignoreMute?: boolean } = {}): Promise<SendResult> {
    const id = message.id || newMessageId(clock.now());
    if ((!options.ignoreMute && isMuted(message.moment)) || !isWidgetReachable(clock.now())) {
      return { delivered: false, ack: { id, disposition: 'dropped-hidden' }, id };
    }
    handlers.set(id, { ...h, offered: message.actions.map((a) => a.id) });
    currentId = id;
    await installOutcomes();

    let settle: (ack: WidgetAck | null) => void = () => {};
    const answered = new Promise<WidgetAck | null>((resolve) => (settle = resolve));
    let release: (() => void) | null = null;
    try {
      release = await transport.listen(WIDGET_EVENTS.ack, FROM_WIDGET, (p) => {
        const disposition = idOf(p, 'disposition');
        if (idOf(p, 'id') === id && disposition) settle({ id, disposition: disposition as WidgetAck['disposition'] });
      });
    } catch {
      release = null;
    }
    const timer = clock.setTimeout(() => settle(null), WIDGET_ACK_WAIT_MS);
    transport
      .emitTo(WIDGET, WIDGET_EVENTS.message, { ...message, id, deadlineAt: clock.now() + WIDGET_DEADLINE_MS })
      .catch(() => settle(null));
    const ack = await answered;
    clock.clearTimeout(timer);
    release?.();

    const delivered = ack?.disposition === 'shown';
    if (!delivered) {
      drop(id);
      if (!ack) void transport.emitTo(WIDGET, WIDGET_EVENTS.cancel, { id }).catch(() => undefined);
    }
    return { delivered, ack, id };
  }

  function cancelWidgetMessage(id: string): void {
    drop(id);
    void transport.emitTo(WIDGET, WIDGET_EVENTS.cancel, { id }).catch(() => undefined);
  }

  return {
    sendWidgetMessage,
    cancelWidgetMessage,
    currentMessageId: () => currentId,
    pendingHandlers: () => handlers.size,
    setWidgetPresent(present: boolean) {
      // A hidden widget's page rests its heartbeat: shown again, its silence counts from the showing.
      if (present && !presence.present && presence.heartbeatAt > 0) presence.heartbeatAt = clock.now();
      presence.present = present;
    },
    noteWidgetStarted(at: number) {
      presence.present = true;
      presence.startedAt = at;
      presence.heartbeatAt = 0;
    },
    noteWidgetHeartbeat(at: number) {
      presence.heartbeatAt = at;
    },
    heartbeatAt: () => presence.heartbeatAt,
    isPresent: () => presence.present,
    isWidgetStale,
    isWidgetReachable,
    setFallbackListener(fn: ((o: WidgetOutcome) => void) | null) {
      fallback = fn;
    },
  };
}

export type WidgetBridge = ReturnType<typeof createWidgetBridge>;
