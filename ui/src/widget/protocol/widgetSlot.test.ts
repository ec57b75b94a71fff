import { describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../../testing/fakeClock';
import { FakeBus } from '../../testing/fakeBus';
import { createWidgetSlot } from './widgetSlot';

// A fake clock that counts the intervals the slot keeps running.
function countingClock() {
  const clock = new FakeClock();
  const live = new Set<unknown>();
  const setInterval = clock.setInterval;
  const clearInterval = clock.clearInterval;
  clock.setInterval = (fn, ms) => {
    const h = setInterval(fn, ms);
    live.add(h);
    return h;
  };
  clock.clearInterval = (h) => {
    live.delete(h);
    clearInterval(h);
  };
  return Object.assign(clock, { live });
}

const coach = { id: 'm1', priority: 'coach', text: 'Quiet here — still counting.', actions: [], ttlMs: 1_000, moment: 'idle' };

describe('the widget slot lifetime check', () => {
  it('runs only while a message is shown, and still expires it on time', async () => {
    const clock = countingClock();
    const bus = new FakeBus();
    const main = bus.endpoint('main');
    const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => false, onChange: () => {} });
    await settle();
    expect(clock.live.size).toBe(0);
    await main.emitTo('mini', 'widget:message', coach);
    await settle();
    expect(slot.current()?.message.id).toBe('m1');
    expect(clock.live.size).toBe(1);
    await clock.advance(500);
    expect(slot.current()).not.toBe(null);
    await clock.advance(500);
    expect(slot.current()).toBe(null);
    expect(bus.of('widget:message-expired').map((r) => r.payload)).toEqual([{ id: 'm1' }]);
    expect(clock.live.size).toBe(0);
    await main.emitTo('mini', 'widget:message', { ...coach, id: 'm2' });
    await settle();
    slot.dispose();
    expect(clock.live.size).toBe(0);
  });
});
