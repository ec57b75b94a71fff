import { describe, expect, it } from 'vitest';
import { createIdleReturnObserver, discardIdleAndResume, formatShortDuration, idleOfferStillValid, idlePromptModeFromProfile, idlePromptModeToProfile, type Observation } from './idleReturn';

const obs = (p: Partial<Observation>): Observation => ({ status: 'active', nowMs: 0, idleTotalSeconds: 0, tracking: true, entryId: 'e1', entryType: 'work', templateBreakActive: false, pendingOffer: null, ...p });

describe('idle return observer', () => {
  it.each([
    [240, null],
    [360, 360],
  ])('away %s s of idle gives an offer of %s s', (gained, offered) => {
    const o = createIdleReturnObserver();
    expect(o.observe(obs({ status: 'idle', nowMs: 1_000, idleTotalSeconds: 100 }))).toBeNull();
    o.observe(obs({ status: 'away', nowMs: 60_000, idleTotalSeconds: 150 }));
    const offer = o.observe(obs({ status: 'active', nowMs: 400_000, idleTotalSeconds: 100 + gained }));
    expect(offer?.idleSeconds ?? null).toBe(offered);
    if (offer) expect(offer).toMatchObject({ id: 'e1:400000', leftAtMs: 1_000, baselineIdleSeconds: 100, expiresAtMs: 700_000 });
  });

  it('adds two absences before an answer and keeps the first leave time', () => {
    const o = createIdleReturnObserver();
    o.observe(obs({ status: 'idle', nowMs: 1_000, idleTotalSeconds: 0 }));
    const first = o.observe(obs({ status: 'active', nowMs: 400_000, idleTotalSeconds: 320 }))!;
    o.observe(obs({ status: 'idle', nowMs: 500_000, idleTotalSeconds: 320, pendingOffer: first }));
    const second = o.observe(obs({ status: 'active', nowMs: 900_000, idleTotalSeconds: 700, pendingOffer: first }))!;
    expect(second.idleSeconds).toBe(700);
    expect(second.leftAtMs).toBe(1_000);
  });

  it('never offers for a break entry or during a template break', () => {
    for (const p of [{ entryType: 'break' }, { templateBreakActive: true }]) {
      const o = createIdleReturnObserver();
      o.observe(obs({ status: 'idle', ...p }));
      expect(o.observe(obs({ status: 'active', idleTotalSeconds: 900, ...p }))).toBeNull();
    }
  });

  it('forgets a departure when the total was reset', () => {
    const o = createIdleReturnObserver();
    o.observe(obs({ status: 'idle', idleTotalSeconds: 1_000 }));
    expect(o.observe(obs({ status: 'active', idleTotalSeconds: 10 }))).toBeNull();
  });

  it('keeps an offer valid only while its entry runs, before expiry, outside a break', () => {
    const offer = { id: 'x', entryId: 'e1', idleSeconds: 400, baselineIdleSeconds: 0, leftAtMs: 0, returnedAtMs: 0, expiresAtMs: 300_000 };
    const ok = { nowMs: 1, tracking: true, entryId: 'e1', templateBreakActive: false };
    expect(idleOfferStillValid(offer, ok)).toBe(true);
    expect(idleOfferStillValid(offer, { ...ok, nowMs: 300_000 })).toBe(false);
    expect(idleOfferStillValid(offer, { ...ok, entryId: 'e2' })).toBe(false);
    expect(idleOfferStillValid(offer, { ...ok, templateBreakActive: true })).toBe(false);
  });
});

describe('discard and resume', () => {
  const offer = { id: 'x', entryId: 'e1', idleSeconds: 400, baselineIdleSeconds: 0, leftAtMs: 5, returnedAtMs: 0, expiresAtMs: 1 };
  it.each([
    [true, true, true, 'discarded-resumed'],
    [true, false, true, 'discarded-stopped'],
    [true, true, false, 'discarded-restart-failed'],
    [false, true, true, 'failed'],
  ])('stop %s, resume %s, start %s → %s', async (stops, resume, starts, result) => {
    const seen: number[] = [];
    const r = await discardIdleAndResume({ stopWithDiscard: async (s, since) => (seen.push(s, since), stops), start: async () => starts, shouldResume: () => resume }, offer);
    expect(r).toBe(result);
    expect(seen).toEqual([400, 5]);
  });
});

describe('idle texts and modes', () => {
  it.each([
    [59, '0m'],
    [2_700, '45m'],
    [3_600, '1h'],
    [3_900, '1h 5m'],
    [7_200, '2h'],
  ])('formatShortDuration(%s) = %s', (s, text) => expect(formatShortDuration(s)).toBe(text));

  it.each([
    [{ prompt_discard_idle: 1, auto_pause_on_idle: 1 }, 'ask'],
    [{ prompt_discard_idle: 0, auto_pause_on_idle: 1 }, 'off'],
    [{}, 'keep'],
  ])('mode of %o is %s, and maps back', (p, mode) => {
    expect(idlePromptModeFromProfile(p)).toBe(mode);
    expect(idlePromptModeFromProfile(idlePromptModeToProfile(mode))).toBe(mode);
  });
});
