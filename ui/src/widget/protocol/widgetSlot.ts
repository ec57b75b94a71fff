// The widget window's side of the protocol: it takes `widget:message`, answers
// each with an acknowledgement, runs the shown message's lifetime every 500 ms
// and sends the outcome (an action or an expiry) back to the tracker window.
import type { TrackerClock } from '../../tracker/trackerClock';
import { FROM_TRACKER_WINDOW, type Unlisten } from '../../kit/shell';
import { WIDGET_EVENTS, type WidgetMessage } from '../../kit/notices/widgetMessages';
import { cancelSlot, holdSlot, offerMessage, slotExpired, type Slot } from './slot';
import type { WidgetTransport } from './transport';

export interface WidgetSlotDeps {
  clock: TrackerClock;
  transport: WidgetTransport;
  /** A surface is open or the check-in card is in use. */
  isBusy: () => boolean;
  onChange: (slot: Slot) => void;
}

const MAIN = 'main';
const LIFETIME_CHECK_MS = 500;

export function createWidgetSlot({ clock, transport, isBusy, onChange }: WidgetSlotDeps) {
  let slot: Slot = null;
  const releases: Unlisten[] = [];
  let disposed = false;
  // The lifetime check runs only while a message is shown: an empty slot
  // does not wake the widget twice a second.
  let timer: unknown;
  const lifetime = () => {
    if (!slotExpired(slot, clock.now())) return;
    const id = slot!.message.id;
    set(null);
    send(WIDGET_EVENTS.expired, { id });
  };
  const set = (next: Slot) => {
    if (next === slot) return;
    slot = next;
    if (slot && timer === undefined && !disposed) timer = clock.setInterval(lifetime, LIFETIME_CHECK_MS);
    if (!slot && timer !== undefined) {
      clock.clearInterval(timer);
      timer = undefined;
    }
    onChange(slot);
  };
  const send = (event: string, payload: unknown) => void transport.emitTo(MAIN, event, payload).catch(() => undefined);

  const listen = (event: string, handler: (p: unknown) => void) =>
    transport
      .listen(event, FROM_TRACKER_WINDOW, handler)
      .then((u) => (disposed ? u() : releases.push(u)))
      .catch(() => undefined);

  const listening = Promise.all([
    listen(WIDGET_EVENTS.message, (p) => {
      const offer = offerMessage(slot, p as Partial<WidgetMessage> | null, clock.now(), isBusy());
      if (!offer) return;
      set(offer.slot);
      send(WIDGET_EVENTS.ack, { id: (p as WidgetMessage).id, disposition: offer.disposition });
    }),
    listen(WIDGET_EVENTS.cancel, (p) => set(cancelSlot(slot, (p as { id?: unknown } | null)?.id))),
  ]).then(() => undefined);

  return {
    /** Settles once the slot hears messages: a message sent before then is lost. */
    ready: listening,
    current: () => slot,
    hold(held: boolean) {
      set(holdSlot(slot, held, clock.now()));
    },
    /** A button of the shown message. */
    act(actionId: string) {
      if (!slot) return;
      const messageId = slot.message.id;
      set(null);
      send(WIDGET_EVENTS.action, { messageId, actionId, source: 'widget' });
    },
    /** The close button, or a surface opening over the message. */
    dismiss() {
      if (!slot) return;
      const id = slot.message.id;
      set(null);
      send(WIDGET_EVENTS.expired, { id });
    },
    dispose() {
      disposed = true;
      if (timer !== undefined) clock.clearInterval(timer);
      timer = undefined;
      for (const u of releases.splice(0)) u();
    },
  };
}

export type WidgetSlot = ReturnType<typeof createWidgetSlot>;
