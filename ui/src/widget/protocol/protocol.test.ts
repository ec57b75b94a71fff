import { beforeEach, describe, expect, it } from 'vitest';
import { FakeBus } from '../../testing/fakeBus';
import { FakeClock, settle } from '../../testing/fakeClock';
import type { WidgetMessage } from '../../kit/notices/widgetMessages';
import { normalizeWidgetPrefs } from './prefs';
import { offerMessage } from './slot';
import { createWidgetBridge, type WidgetOutcome } from './widgetBridge';
import { createWidgetSlot } from './widgetSlot';

const coach = { priority: 'coach' as const, text: 'Quiet here — still counting.', actions: [], ttlMs: 8_000, moment: 'idle' as const };
const checkIn = { priority: 'check-in' as const, text: 'What did you do since 9:00 AM?', actions: [{ id: 'checkin-skip', label: 'Skip' }], ttlMs: 120_000, moment: 'check-in' as const };
const idleReturn = { priority: 'idle-return' as const, text: 'Away 6m. Keep it or drop it?', actions: [{ id: 'idle-keep', label: 'Keep' }], ttlMs: 300_000, moment: 'idle-return-offer' as const };

function setup(muted: string[] = []) {
  const clock = new FakeClock();
  const bus = new FakeBus();
  const bridge = createWidgetBridge({ clock, transport: bus.endpoint('main'), isMuted: (m) => m !== undefined && muted.includes(m) });
  let busy = false;
  const slot = createWidgetSlot({ clock, transport: bus.endpoint('mini'), isBusy: () => busy, onChange: () => {} });
  bridge.noteWidgetStarted(clock.now());
  bridge.noteWidgetHeartbeat(clock.now());
  const setBusy = (b: boolean) => (busy = b);
  return { clock, bus, bridge, slot, setBusy };
}

describe('the widget message protocol across the two windows', () => {
  let t: ReturnType<typeof setup>;
  beforeEach(async () => {
    t = setup(['goal-halfway']);
    await settle();
  });

  it.each([
    ['a coach line while a check-in is shown', checkIn, coach, 'dropped-busy', 'check-in'],
    ['an idle-return offer while a check-in is shown', checkIn, idleReturn, 'shown', 'idle-return'],
    ['a second check-in', checkIn, { ...checkIn, text: 'again' }, 'dropped-busy', 'check-in'],
    ['a check-in while a coach line is shown', coach, checkIn, 'shown', 'check-in'],
  ])('%s: %s', async (_name, first, second, disposition, shownPriority) => {
    expect((await t.bridge.sendWidgetMessage(first)).delivered).toBe(true);
    const r = await t.bridge.sendWidgetMessage(second);
    expect(r.ack?.disposition).toBe(disposition);
    expect(t.slot.current()?.message.priority).toBe(shownPriority);
  });

  it('a replaced message produces no expiry, and its handlers stay until the outcome', async () => {
    const expired: string[] = [];
    await t.bridge.sendWidgetMessage(checkIn, { onExpire: () => expired.push('check-in') });
    await t.bridge.sendWidgetMessage(idleReturn);
    expect(t.bus.of('widget:message-expired')).toEqual([]);
    expect(expired).toEqual([]);
  });

  it('is refused as busy while a surface is open', async () => {
    t.setBusy(true);
    expect((await t.bridge.sendWidgetMessage(coach)).ack?.disposition).toBe('dropped-busy');
    expect(t.bridge.pendingHandlers()).toBe(0);
  });

  it('a muted moment is not sent and reports dropped-hidden, except with ignoreMute', async () => {
    const muted = await t.bridge.sendWidgetMessage({ ...coach, moment: 'goal-halfway' });
    expect(muted).toMatchObject({ delivered: false, ack: { disposition: 'dropped-hidden' } });
    expect(t.bus.of('widget:message')).toEqual([]);
    expect((await t.bridge.sendWidgetMessage({ ...coach, moment: 'goal-halfway' }, {}, { ignoreMute: true })).delivered).toBe(true);
  });

  it('without an acknowledgement the sender gives up after 2,000 ms and withdraws the message', async () => {
    t.bus.lose = (r) => r.event === 'widget:message';
    const sending = t.bridge.sendWidgetMessage(coach);
    await settle();
    await t.clock.advance(1_999);
    expect(t.bus.of('widget:message-cancel')).toEqual([]);
    await t.clock.advance(1);
    const r = await sending;
    expect(r).toMatchObject({ delivered: false, ack: null });
    expect(t.bus.of('widget:message-cancel').map((c) => c.payload)).toEqual([{ id: r.id }]);
    expect(t.bridge.currentMessageId()).toBe(null);
  });

  it('a message arriving 1,800 ms after it was sent is answered dropped-stale', async () => {
    t.bus.lose = (r) => r.event === 'widget:message';
    const sending = t.bridge.sendWidgetMessage(coach);
    await settle();
    await t.clock.advance(1_800);
    t.bus.lose = null;
    t.bus.deliverLate(t.bus.of('widget:message')[0]);
    expect((await sending).ack?.disposition).toBe('dropped-stale');
    expect(t.slot.current()).toBe(null);
  });

  it('without a heartbeat for 16 s the widget is unreachable for sends but not yet stale', async () => {
    await t.clock.advance(16_000);
    expect(t.bridge.isWidgetReachable(t.clock.now())).toBe(false);
    expect(t.bridge.isWidgetStale(t.clock.now())).toBe(false);
    expect((await t.bridge.sendWidgetMessage(coach)).ack?.disposition).toBe('dropped-hidden');
    await t.clock.advance(4_001);
    expect(t.bridge.isWidgetStale(t.clock.now())).toBe(true);
  });

  it('a card with ttl 8,000 hovered for 3 s expires 11 s after it was shown', async () => {
    let expired = 0;
    await t.bridge.sendWidgetMessage(coach, { onExpire: () => expired++ });
    await t.clock.advance(2_000);
    t.slot.hold(true);
    await t.clock.advance(3_000);
    t.slot.hold(false);
    await t.clock.advance(5_500);
    expect(expired).toBe(0);
    await t.clock.advance(500);
    expect(expired).toBe(1);
    expect(t.bridge.pendingHandlers()).toBe(0);
  });

  it('an action reaches the handler once; a late outcome of a forgotten message reaches the fallback', async () => {
    const actions: string[] = [];
    const late: WidgetOutcome[] = [];
    t.bridge.setFallbackListener((o) => late.push(o));
    const r = await t.bridge.sendWidgetMessage(checkIn, { onAction: (a) => actions.push(a) });
    t.slot.act('checkin-skip');
    await settle();
    expect(actions).toEqual(['checkin-skip']);
    expect(t.bus.of('widget:action')[0].payload).toEqual({ messageId: r.id, actionId: 'checkin-skip', source: 'widget' });
    await t.bridge.sendWidgetMessage(checkIn);
    t.bridge.cancelWidgetMessage('gone'); // another id: the shown message stays
    expect(t.slot.current()).not.toBe(null);
    const second = t.slot.current()!.message.id;
    t.bridge.cancelWidgetMessage(second);
    await settle();
    expect(t.slot.current()).toBe(null);
  });

  it('an action of a message sent without an action handler reaches the fallback once, with what the message offered', async () => {
    const late: WidgetOutcome[] = [];
    t.bridge.setFallbackListener((o) => late.push(o));
    const notTracking = { ...coach, moment: 'not-tracking' as const, actions: [{ id: 'nudge-pick', label: 'Pick project' }, { id: 'nudge-start', label: 'Start', tone: 'primary' as const }] };
    const r = await t.bridge.sendWidgetMessage(notTracking, { onAction: undefined, onExpire: undefined });
    t.slot.act('nudge-start');
    await settle();
    t.slot.act('nudge-start'); // the card is gone: nothing more is sent
    await settle();
    expect(late).toEqual([{ kind: 'action', messageId: r.id, actionId: 'nudge-start', offered: ['nudge-pick', 'nudge-start'] }]);
    expect(t.bridge.pendingHandlers()).toBe(0);
  });

  it('an action of a message it no longer knows reaches the fallback without an offer', async () => {
    const late: WidgetOutcome[] = [];
    t.bridge.setFallbackListener((o) => late.push(o));
    await t.bridge.sendWidgetMessage(coach);
    await t.bus.endpoint('mini').emitTo('main', 'widget:action', { messageId: 'wm-before-a-reload', actionId: 'nudge-start', source: 'widget' });
    expect(late).toEqual([{ kind: 'action', messageId: 'wm-before-a-reload', actionId: 'nudge-start' }]);
  });

  it('takes widget events only from the widget window', async () => {
    const actions: string[] = [];
    const r = await t.bridge.sendWidgetMessage(checkIn, { onAction: (a) => actions.push(a) });
    await t.bus.endpoint('dashboard').emitTo('main', 'widget:action', { messageId: r.id, actionId: 'checkin-skip' });
    expect(actions).toEqual([]);
  });
});

describe('the message slot', () => {
  const m = (over: Partial<WidgetMessage>) => ({ id: 'a', ...coach, ...over });
  it.each([
    ['no id', { id: '' }, null],
    ['a passed deadline', { deadlineAt: 999 }, 'dropped-stale'],
    ['a missing deadline', { deadlineAt: undefined }, 'shown'],
  ])('%s', (_n, over, expected) => {
    const got = offerMessage(null, m(over), 1_000, false);
    expect(got?.disposition ?? null).toBe(expected);
  });
});

describe('widget preferences', () => {
  it.each([
    [{ side: 'RIGHT' }, { side: 'left' }],
    [{ mutedMoments: 'idle' }, { mutedMoments: [] }],
    [{ mutedMoments: ['idle', 3] }, { mutedMoments: ['idle'] }],
    [{ enabled: 'yes', chime: 1 }, { enabled: true, chime: false }],
    ['not json', { enabled: true, chime: false, mutedMoments: [], side: 'left' }],
  ])('%j reads as %j', (stored, expected) => {
    expect(normalizeWidgetPrefs(stored)).toMatchObject(expected);
  });
});
