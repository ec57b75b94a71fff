// The leaderboard's six remote procedures through the pinned client, three accounts against the
// local service: join and rename (once a day), the weekly submission and its caps, the ranking with
// ties, the own entry, reports hiding a name, leaving, and the errors the interface reads.
import type { SupabaseClient } from '@supabase/supabase-js';
import { beforeEach, describe, expect, it } from 'vitest';

import { cloudClient, signedIn } from './client';
import { fileService } from './service';

const cloud = fileService();
type Account = { client: SupabaseClient; userId: string };
let ann: Account;
let bob: Account;
let cat: Account;

/** The Monday of this week in the database's time zone (UTC), as the service counts weeks. */
function thisMonday(): string {
  const now = new Date();
  const day = (now.getUTCDay() + 6) % 7;
  const monday = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate() - day));
  return monday.toISOString().slice(0, 10);
}
const week = thisMonday();

beforeEach(async () => {
  for (const email of ['ann@example.com', 'bob@example.com', 'cat@example.com']) {
    await cloud().createUser({ email, password: 'password123' });
  }
  ann = await signedIn(cloud(), 'ann@example.com');
  bob = await signedIn(cloud(), 'bob@example.com');
  cat = await signedIn(cloud(), 'cat@example.com');
});

const rpc = (who: Account, fn: string, args: Record<string, unknown> = {}) => who.client.rpc(fn, args);

async function joinAll() {
  expect((await rpc(ann, 'leaderboard_join', { p_name: 'Ann Lee', p_country: 'DE' })).data).toBe(true);
  expect((await rpc(bob, 'leaderboard_join', { p_name: 'Bob', p_country: null })).data).toBe(true);
  expect((await rpc(cat, 'leaderboard_join', { p_name: 'Cat 9', p_country: 'FR' })).data).toBe(true);
}

describe('leaderboard procedures', () => {
  it('ranks three members by active minutes, shares a place on a tie, and answers the own entry', async () => {
    await joinAll();
    expect((await rpc(ann, 'leaderboard_submit', { p_week: week, p_minutes: 900, p_days: 2 })).data).toBe(true);
    expect((await rpc(bob, 'leaderboard_submit', { p_week: week, p_minutes: 300, p_days: 1 })).data).toBe(true);
    expect((await rpc(cat, 'leaderboard_submit', { p_week: week, p_minutes: 300, p_days: 3 })).data).toBe(true);

    const top = await rpc(bob, 'leaderboard_top', { p_week: week, p_limit: 10 });
    expect(top.error).toBeNull();
    const rows = top.data as Record<string, unknown>[];
    expect(rows.map((r) => [r.display_name, r.rank, r.tied, r.is_me, r.country])).toEqual([
      ['Ann Lee', 1, false, false, 'DE'],
      ['Bob', 2, true, true, null],
      ['Cat 9', 2, true, false, 'FR'],
    ]);
    expect(rows.every((r) => typeof r.row_key === 'string' && (r.row_key as string).length > 0)).toBe(true);

    const me = await rpc(cat, 'leaderboard_me', { p_week: week });
    expect(me.data).toEqual({
      joined: true, display_name: 'Cat 9', country: 'FR', hidden: false, hidden_reason: null, rank: 2,
      active_minutes: 300, days_counted: 3, people: 3,
    });
    // The limit is capped at ten and honoured below it.
    expect(((await rpc(ann, 'leaderboard_top', { p_week: week, p_limit: 1 })).data as unknown[]).length).toBe(1);
  });

  it('refuses submissions beyond the caps and from people who have not joined', async () => {
    expect((await rpc(ann, 'leaderboard_submit', { p_week: week, p_minutes: 10, p_days: 1 })).data).toBe(false);
    await joinAll();
    const cases: [Record<string, unknown>, boolean][] = [
      [{ p_week: week, p_minutes: 601, p_days: 1 }, false],
      [{ p_week: week, p_minutes: 4200, p_days: 8 }, false],
      [{ p_week: week, p_minutes: -1, p_days: 0 }, false],
      [{ p_week: '2020-01-06', p_minutes: 10, p_days: 1 }, false],
      [{ p_week: week, p_minutes: 4200, p_days: 7 }, true],
    ];
    for (const [args, accepted] of cases) {
      expect((await rpc(ann, 'leaderboard_submit', args)).data, JSON.stringify(args)).toBe(accepted);
    }
    // A Tuesday is not a week's name.
    const tuesday = new Date(Date.parse(`${week}T12:00:00Z`) + 86_400_000).toISOString().slice(0, 10);
    expect((await rpc(ann, 'leaderboard_submit', { p_week: tuesday, p_minutes: 10, p_days: 1 })).data).toBe(false);
  });

  it('allows one rename a day (22023), refuses bad names (23514) and signed-out callers (42501)', async () => {
    await joinAll();
    expect((await rpc(ann, 'leaderboard_join', { p_name: 'Ann L', p_country: 'DE' })).data).toBe(true);
    const again = await rpc(ann, 'leaderboard_join', { p_name: 'Annie', p_country: 'DE' });
    expect(again.error?.code).toBe('22023');
    expect(again.error?.message).toContain('once a day');
    // The same name with another country is not a rename.
    expect((await rpc(ann, 'leaderboard_join', { p_name: 'Ann L', p_country: 'AT' })).data).toBe(true);

    for (const name of ['A', 'x'.repeat(25), '!!', 'Zero\u200bWidth', 'tab\u0007bell']) {
      const bad = await rpc(bob, 'leaderboard_join', { p_name: name, p_country: null });
      expect(bad.error?.code, name).toBe('23514');
    }
    expect((await rpc(bob, 'leaderboard_join', { p_name: 'Bob', p_country: 'germany' })).error?.code).toBe('23514');

    const anon = cloudClient(cloud());
    for (const [fn, args] of [['leaderboard_join', { p_name: 'Anon', p_country: null }], ['leaderboard_me', { p_week: week }]] as const) {
      const { error } = await anon.rpc(fn, args);
      expect(error?.code, fn).toBe('42501');
    }
  });

  it('hides a name three people reported, counts each reporter once and fails a stale key', async () => {
    const dan = await (async () => {
      await cloud().createUser({ email: 'dan@example.com', password: 'password123' });
      return signedIn(cloud(), 'dan@example.com');
    })();
    await joinAll();
    expect((await rpc(dan, 'leaderboard_join', { p_name: 'Dan', p_country: null })).data).toBe(true);
    for (const who of [ann, bob, cat, dan]) {
      expect((await rpc(who, 'leaderboard_submit', { p_week: week, p_minutes: 120, p_days: 1 })).data).toBe(true);
    }
    const key = async (name: string) =>
      ((await rpc(ann, 'leaderboard_top', { p_week: week, p_limit: 10 })).data as { display_name: string; row_key: string }[])
        .find((r) => r.display_name === name)?.row_key;
    const danKey = await key('Dan');
    expect((await rpc(ann, 'leaderboard_report', { p_row_key: danKey })).data).toBe(true);
    expect((await rpc(ann, 'leaderboard_report', { p_row_key: danKey })).data).toBe(false);
    expect((await rpc(dan, 'leaderboard_report', { p_row_key: danKey })).data).toBe(false);
    expect((await rpc(bob, 'leaderboard_report', { p_row_key: danKey })).data).toBe(true);
    expect((await rpc(cat, 'leaderboard_report', { p_row_key: 'no-such-key' })).data).toBe(false);
    expect((await rpc(cat, 'leaderboard_report', { p_row_key: danKey })).data).toBe(true);

    expect(await key('Dan')).toBeUndefined();
    const me = (await rpc(dan, 'leaderboard_me', { p_week: week })).data as Record<string, unknown>;
    expect([me.hidden, me.hidden_reason, me.rank, me.people]).toEqual([true, 'reports', null, 3]);
    // A new name keeps it hidden, and the old key no longer matches anyone.
    expect((await rpc(dan, 'leaderboard_join', { p_name: 'Daniel', p_country: null })).data).toBe(true);
    expect(((await rpc(dan, 'leaderboard_me', { p_week: week })).data as { hidden: boolean }).hidden).toBe(true);
    expect((await rpc(dan, 'leaderboard_submit', { p_week: week, p_minutes: 60, p_days: 1 })).data).toBe(false);
  });

  it('keeps a hidden name hidden and the rename limit in force across leaving and joining again', async () => {
    await joinAll();
    // Hidden by a moderator.
    await cloud().sql(`UPDATE leaderboard_members SET hidden_by_moderator = true WHERE user_id = '${bob.userId}'`);
    expect((await rpc(bob, 'leaderboard_leave')).data).toBe(true);
    expect((await rpc(bob, 'leaderboard_join', { p_name: 'Bob', p_country: null })).data).toBe(true);
    const bobMe = (await rpc(bob, 'leaderboard_me', { p_week: week })).data as Record<string, unknown>;
    expect([bobMe.joined, bobMe.hidden, bobMe.hidden_reason]).toEqual([true, true, 'moderator']);
    expect((await rpc(bob, 'leaderboard_submit', { p_week: week, p_minutes: 60, p_days: 1 })).data).toBe(false);

    // Hidden by three reports.
    const dan = await (async () => {
      await cloud().createUser({ email: 'dan@example.com', password: 'password123' });
      return signedIn(cloud(), 'dan@example.com');
    })();
    expect((await rpc(dan, 'leaderboard_join', { p_name: 'Dan', p_country: null })).data).toBe(true);
    expect((await rpc(cat, 'leaderboard_submit', { p_week: week, p_minutes: 60, p_days: 1 })).data).toBe(true);
    const catKey = ((await rpc(ann, 'leaderboard_top', { p_week: week, p_limit: 10 })).data as { display_name: string; row_key: string }[])
      .find((r) => r.display_name === 'Cat 9')!.row_key;
    for (const who of [ann, bob, dan]) await rpc(who, 'leaderboard_report', { p_row_key: catKey });
    expect(((await rpc(cat, 'leaderboard_me', { p_week: week })).data as { hidden: boolean }).hidden).toBe(true);
    expect((await rpc(cat, 'leaderboard_leave')).data).toBe(true);
    expect((await rpc(cat, 'leaderboard_join', { p_name: 'Cat 9', p_country: 'FR' })).data).toBe(true);
    const catMe = (await rpc(cat, 'leaderboard_me', { p_week: week })).data as Record<string, unknown>;
    expect([catMe.hidden, catMe.hidden_reason]).toEqual([true, 'reports']);

    // A rename today still counts after leaving: joining again under a third name waits a day.
    expect((await rpc(ann, 'leaderboard_join', { p_name: 'Ann B', p_country: 'DE' })).data).toBe(true);
    expect((await rpc(ann, 'leaderboard_leave')).data).toBe(true);
    const third = await rpc(ann, 'leaderboard_join', { p_name: 'Ann C', p_country: 'DE' });
    expect(third.error?.code).toBe('22023');
    expect((await rpc(ann, 'leaderboard_join', { p_name: 'Ann B', p_country: 'DE' })).data).toBe(true);
  });

  it('removes the entry on leave, and keeps the tables closed to direct reads and writes of others', async () => {
    await joinAll();
    await rpc(bob, 'leaderboard_submit', { p_week: week, p_minutes: 60, p_days: 1 });
    expect((await rpc(bob, 'leaderboard_leave')).data).toBe(true);
    expect(await cloud().sql("SELECT count(*) FROM leaderboard_members WHERE display_name = 'Bob'")).toEqual([['0']]);
    expect(await cloud().sql('SELECT count(*) FROM leaderboard_weeks')).toEqual([['0']]);
    const me = (await rpc(bob, 'leaderboard_me', { p_week: week })).data as Record<string, unknown>;
    expect([me.joined, me.rank, me.display_name]).toEqual([false, null, '']);

    // Row-level security: Ann reads her own member row only, and writes none.
    const read = await ann.client.from('leaderboard_members').select('display_name');
    expect(read.data).toEqual([{ display_name: 'Ann Lee' }]);
    const write = await ann.client.from('leaderboard_weeks').upsert([{ user_id: ann.userId, week, active_minutes: 1, days_counted: 1 }]);
    expect(write.error?.code).toBe('42501');
    // The helpers behind the six calls are not callable.
    expect((await rpc(ann, 'leaderboard_hidden', { member: cat.userId })).error?.code).toBe('42501');
    expect((await rpc(ann, 'leaderboard_top', { p_week: week, p_bogus: 1 })).error?.code).toBe('PGRST202');
  });
});
