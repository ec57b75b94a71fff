// How the widget's cores reach the other windows: a label, targeted and broadcast
// sends, and listeners that state their allowed senders. The app uses the shell's
// bridge; tests route between labelled endpoints on a fake bus.
import { emit, emitTo, listenFrom, windowLabel, type SenderRule, type Unlisten } from '../../kit/shell';

export interface WidgetTransport {
  label: string;
  emitTo(target: string, event: string, payload: unknown): Promise<void>;
  emit(event: string, payload: unknown): Promise<void>;
  listen(event: string, rule: SenderRule, handler: (payload: unknown) => void): Promise<Unlisten>;
}

export const shellTransport: WidgetTransport = {
  get label() {
    return windowLabel() ?? '';
  },
  emitTo: (target, event, payload) => emitTo(target, event, payload),
  emit: (event, payload) => emit(event, payload),
  listen: (event, rule, handler) => listenFrom(event, rule, (payload) => handler(payload)),
};
