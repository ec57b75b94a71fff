// A stand-in for the desktop shell's bridge in unit tests: commands answer from
// a table of handlers, and events emitted to all windows reach this window's
// listeners, as the real shell does.
import type { EventHandler, Unlisten, VantoryBridge } from '../kit/shell/bridge';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  bridge: VantoryBridge;
  calls: { cmd: string; args: Record<string, unknown> }[];
  emitted: { target: string; event: string; payload: unknown }[];
  handlers: Map<string, CommandHandler>;
  /**
   * Delivers an event to this window's listeners, stamped with the sending
   * window's label (null: sent by the backend), as the shell does.
   */
  deliver(event: string, payload: unknown, source?: string | null): void;
  listenerCount(event: string): number;
  /** While held, subscriptions resolve only on `releaseListens`. */
  holdListens: boolean;
  releaseListens(): void;
  uninstall(): void;
}

export function installFakeBridge(label = 'main'): FakeBridge {
  const listeners = new Map<string, Set<EventHandler>>();
  const held: (() => void)[] = [];
  const fake: FakeBridge = {
    calls: [],
    emitted: [],
    handlers: new Map(),
    holdListens: false,
    deliver(event, payload, source = null) {
      for (const h of [...(listeners.get(event) ?? [])]) h(payload, { event, source });
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    releaseListens() {
      while (held.length) held.shift()!();
    },
    uninstall() {
      delete window.__vantory;
    },
    bridge: {
      label,
      async invoke(cmd, args) {
        const a = (args ?? {}) as Record<string, unknown>;
        fake.calls.push({ cmd, args: a });
        const h = fake.handlers.get(cmd);
        if (!h) throw new Error(`Command ${cmd} not found`);
        return h(a);
      },
      listen(event, handler) {
        const subscribe = (): Unlisten => {
          if (!listeners.has(event)) listeners.set(event, new Set());
          listeners.get(event)!.add(handler);
          return () => listeners.get(event)?.delete(handler);
        };
        if (!fake.holdListens) return Promise.resolve(subscribe());
        return new Promise<Unlisten>((resolve) => held.push(() => resolve(subscribe())));
      },
      emit(event, payload) {
        fake.emitted.push({ target: '*', event, payload });
        fake.deliver(event, payload, label);
      },
      emitTo(target, event, payload) {
        fake.emitted.push({ target, event, payload });
        if (target === label) fake.deliver(event, payload, label);
      },
    },
  };
  window.__vantory = fake.bridge;
  return fake;
}
