// Events between labelled windows for tests: each endpoint is a transport whose
// sends reach the other endpoints' listeners stamped with the sender's label, as
// the shell does, and whose listeners keep only the senders their rule allows.
import { senderAllowed, type SenderRule } from '../kit/shell/senders';
import type { WidgetTransport } from '../widget/protocol/transport';

interface Listener {
  label: string;
  event: string;
  rule: SenderRule;
  handler: (payload: unknown) => void;
}

export interface BusRecord {
  from: string;
  to: string;
  event: string;
  payload: unknown;
}

export class FakeBus {
  private listeners = new Set<Listener>();
  sent: BusRecord[] = [];
  /** Labels whose sends fail (a window whose bridge is gone). */
  failingSenders = new Set<string>();
  /** When set, decides whether a send is held back (a lost event). */
  lose: ((r: BusRecord) => boolean) | null = null;

  endpoint(label: string): WidgetTransport {
    return {
      label,
      emitTo: (target, event, payload) => this.send(label, target, event, payload),
      emit: (event, payload) => this.send(label, '*', event, payload),
      listen: async (event, rule, handler) => {
        const l: Listener = { label, event, rule, handler };
        this.listeners.add(l);
        return () => this.listeners.delete(l);
      },
    };
  }

  /** An event of the backend itself (no sender stamp). */
  fromBackend(target: string, event: string, payload: unknown): void {
    this.deliver(null, target, event, payload);
  }

  /** Delivers a send that `lose` held back, now. */
  deliverLate(record: BusRecord): void {
    this.deliver(record.from, record.to, record.event, record.payload);
  }

  of(event: string): BusRecord[] {
    return this.sent.filter((r) => r.event === event);
  }

  listenerCount(label: string, event: string): number {
    return [...this.listeners].filter((l) => l.label === label && l.event === event).length;
  }

  private async send(from: string, to: string, event: string, payload: unknown): Promise<void> {
    if (this.failingSenders.has(from)) throw new Error('bridge gone');
    const record = { from, to, event, payload: structuredClone(payload) };
    this.sent.push(record);
    if (this.lose?.(record)) return;
    this.deliver(from, to, event, record.payload);
  }

  private deliver(from: string | null, to: string, event: string, payload: unknown): void {
    for (const l of [...this.listeners]) {
      if (l.event !== event || (to !== '*' && l.label !== to)) continue;
      if (!senderAllowed(from === null ? undefined : { event, source: from }, l.rule)) continue;
      l.handler(payload);
    }
  }
}
