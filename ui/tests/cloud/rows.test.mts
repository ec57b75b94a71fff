// The row calls of the desktop (pull pages, profile read and upsert, table upserts, delete
// markers, the clients probe), through the pinned client, against the local service.
import type { SupabaseClient } from '@supabase/supabase-js';
import { beforeEach, describe, expect, it } from 'vitest';

import { cloudClient, signedIn } from './client';
import { fileService } from './service';

const cloud = fileService();
let ann: { client: SupabaseClient; userId: string };
let bob: { client: SupabaseClient; userId: string };

beforeEach(async () => {
  await cloud().createUser({ email: 'ann@example.com', password: 'password123' });
  await cloud().createUser({ email: 'bob@example.com', password: 'password123' });
  ann = await signedIn(cloud(), 'ann@example.com');
  bob = await signedIn(cloud(), 'bob@example.com');
});

const count = async (sql: string) => Number((await cloud().sql(sql))[0][0]);

function project(userId: string, id: string, extra: Record<string, unknown> = {}) {
  return { id, user_id: userId, name: `Project ${id}`, color: '#C77D4C', created_at: '2026-01-01T00:00:00.000Z', updated_at: '2026-01-01T00:00:00.000Z', deleted: false, ...extra };
}

// The pull's paged read, exactly as the desktop builds it.
async function pullAll(client: SupabaseClient, table: string, userId: string, pageSize: number) {
  const rows: Record<string, unknown>[] = [];
  let cursor: { at: string; id: string } | null = null;
  for (let page = 0; page < 100; page += 1) {
    let query = client.from(table).select('*').eq('user_id', userId).order('updated_at', { ascending: true }).order('id', { ascending: true }).limit(pageSize);
    if (cursor) query = query.or(`updated_at.gt.${cursor.at},and(updated_at.eq.${cursor.at},id.gt.${cursor.id})`);
    const { data, error } = await query;
    expect(error).toBeNull();
    rows.push(...data!);
    if (data!.length < pageSize) return rows;
    const last = data![data!.length - 1] as { updated_at: string; id: string };
    cursor = { at: last.updated_at, id: last.id };
  }
  throw new Error('the pull did not end');
}

describe('upsert and pull', () => {
  it('stores a batch on its conflict target, stamps updated_at, and pages through it by keyset', async () => {
    const rows = Array.from({ length: 7 }, (_, i) => project(ann.userId, `p${i}`));
    const { error } = await ann.client.from('projects').upsert(rows, { onConflict: 'id' });
    expect(error).toBeNull();
    const stamps = await cloud().sql("SELECT updated_at > now() - interval '1 hour' FROM projects");
    expect(stamps.every(([fresh]) => fresh === 't')).toBe(true);

    // The same ids again merge instead of duplicating.
    const renamed = rows.map((r) => ({ ...r, name: `${r.name} renamed` }));
    expect((await ann.client.from('projects').upsert(renamed, { onConflict: 'id' })).error).toBeNull();
    expect(await count("SELECT count(*) FROM projects WHERE name LIKE '% renamed'")).toBe(7);

    const pulled = await pullAll(ann.client, 'projects', ann.userId, 3);
    expect(pulled.map((r) => r.id).sort()).toEqual(rows.map((r) => r.id).sort());
    expect(String(pulled[0].updated_at)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+\+00:00$/);
  });

  it('leaves a stored row as it is when an upload sends it again unchanged, so a pull does not read it twice', async () => {
    const rows = [project(ann.userId, 'u1'), project(ann.userId, 'u2', { updated_at: '2026-01-01T10:00:00.000Z' })];
    const up = (batch: Record<string, unknown>[]) => ann.client.from('projects').upsert(batch, { onConflict: 'id' });
    const stored = () => cloud().sql('SELECT id, updated_at, xmin, color, extract(epoch FROM client_updated_at)::bigint FROM projects ORDER BY id');
    expect((await up(rows)).error).toBeNull();
    const first = await stored();
    const newest = String((await pullAll(ann.client, 'projects', ann.userId, 10)).at(-1)!.updated_at);
    const after = async () => (await ann.client.from('projects').select('id').eq('user_id', ann.userId).gt('updated_at', newest)).data;

    // The same batch again, as a retry after a lost answer sends it: answered as an update, and
    // neither row written again nor stamped anew.
    const again = await up(rows);
    expect(again.error).toBeNull();
    expect(again.status).toBe(200);
    expect(await stored()).toEqual(first);
    expect(await after()).toEqual([]);

    // A changed value, or the same values under a newer writer stamp, is stored and stamped anew;
    // the unchanged row beside it stays.
    expect((await up([rows[0], { ...rows[1], color: '#000000' }])).error).toBeNull();
    const changed = await stored();
    expect(changed[0]).toEqual(first[0]);
    expect(changed[1][3]).toBe('#000000');
    expect(await after()).toEqual([{ id: 'u2' }]);
    expect((await up([{ ...rows[0], updated_at: '2026-01-01T11:00:00.000Z' }])).error).toBeNull();
    expect((await stored())[0][4]).toBe('1767265200');
    expect((await after()).map((r) => r.id).sort()).toEqual(['u1', 'u2']);

    // An upload that asks for its rows back gets each of them, every one written again as before.
    const before = await stored();
    const current = [{ ...rows[0], updated_at: '2026-01-01T11:00:00.000Z' }, { ...rows[1], color: '#000000' }];
    const answered = await up(current).select('id');
    expect(answered.error).toBeNull();
    expect(answered.data).toEqual([{ id: 'u1' }, { id: 'u2' }]);
    const rewritten = await stored();
    expect(rewritten.map((r, i) => [r[1] !== before[i][1], r[2] !== before[i][2]])).toEqual([[true, true], [true, true]]);
  });

  it('pages through rows that share one updated_at (the stamp switched off) without losing any', async () => {
    await cloud().test('POST', '/stamp', { enabled: false });
    const rows = Array.from({ length: 10 }, (_, i) => project(ann.userId, `same-${String(i).padStart(2, '0')}`, { updated_at: '2026-02-01T10:00:00.000Z' }));
    expect((await ann.client.from('projects').upsert(rows, { onConflict: 'id' })).error).toBeNull();
    const pulled = await pullAll(ann.client, 'projects', ann.userId, 4);
    expect(pulled.map((r) => r.id)).toEqual(rows.map((r) => r.id));
    expect(pulled[0].updated_at).toBe('2026-02-01T10:00:00+00:00');
  });

  it('merges natural keys and keeps text ids as sent', async () => {
    const entry = { id: 'ABCDEF0123456789ABCDEF0123456789', user_id: ann.userId, time_entry_id: 'T1', keystrokes: 5, updated_at: '2026-01-01T00:00:00Z' };
    expect((await ann.client.from('activity_entries').upsert([entry], { onConflict: 'user_id,time_entry_id' })).error).toBeNull();
    const other = { ...entry, id: 'other-device-id', keystrokes: 9 };
    expect((await ann.client.from('activity_entries').upsert([other], { onConflict: 'user_id,time_entry_id' })).error).toBeNull();
    expect(await cloud().sql('SELECT id, keystrokes FROM activity_entries')).toEqual([['other-device-id', '9']]);

    const icons = [{ id: 'i1', user_id: ann.userId, app_name: 'Code', icon_key: 'k1' }];
    expect((await ann.client.from('app_icons').upsert(icons, { onConflict: 'user_id,app_name' })).error).toBeNull();
    const { data } = await ann.client.from('activity_entries').select('*').eq('user_id', ann.userId);
    expect(data![0].id).toBe('other-device-id');
  });

  it('reads and writes the profile as one object, and answers PGRST116 for the single form without a row', async () => {
    const profile = { auth_user_id: ann.userId, email: 'ann@example.com', display_name: 'Ann', onboarding_completed: true, onboarding_data: { goal: 'focus' }, updated_at: new Date().toISOString() };
    expect((await ann.client.from('profiles').upsert(profile, { onConflict: 'auth_user_id' })).error).toBeNull();
    const flag = await ann.client.from('profiles').select('onboarding_completed,onboarding_data').eq('auth_user_id', ann.userId).limit(1).maybeSingle();
    expect(flag.error).toBeNull();
    expect(flag.data).toEqual({ onboarding_completed: true, onboarding_data: { goal: 'focus' } });
    const list = await ann.client.from('profiles').select('*').eq('auth_user_id', ann.userId);
    expect(list.data).toHaveLength(1);
    expect(list.data![0].display_name).toBe('Ann');

    const single = await bob.client.from('profiles').select('*').eq('auth_user_id', bob.userId).single();
    expect(single.error?.code).toBe('PGRST116');
    expect(single.status).toBe(406);
    const none = await bob.client.from('profiles').select('*').eq('auth_user_id', bob.userId).maybeSingle();
    expect(none.error).toBeNull();
    expect(none.data).toBeNull();
  });

  it('marks a row deleted by filters, and answers success when nothing matched', async () => {
    await ann.client.from('app_icons').upsert([{ id: 'i1', user_id: ann.userId, app_name: 'Code', icon_key: 'k' }], { onConflict: 'user_id,app_name' });
    const marker = await ann.client.from('app_icons').update({ deleted: true, updated_at: '2026-03-01T00:00:00Z' }).eq('user_id', ann.userId).eq('app_name', 'Code');
    expect(marker.error).toBeNull();
    expect(marker.status).toBe(204);
    expect(await cloud().sql('SELECT deleted FROM app_icons')).toEqual([['t']]);
    const nothing = await ann.client.from('app_icons').update({ deleted: true, updated_at: '2026-03-01T00:00:00Z' }).eq('user_id', ann.userId).eq('id', 'missing');
    expect(nothing.error).toBeNull();
  });
});

describe('the newer row stays', () => {
  const name = async (id: string) => (await cloud().sql(`SELECT name, deleted, extract(epoch FROM client_updated_at)::bigint FROM projects WHERE id = '${id}'`))[0];
  const up = async (rows: Record<string, unknown>[]) => (await ann.client.from('projects').upsert(rows, { onConflict: 'id' })).error;

  it('by the writer stamp, in the upsert itself: older is dropped, equal and newer replace, a batch mixes them', async () => {
    expect(await up([project(ann.userId, 'p1', { name: 'ten', updated_at: '2026-01-01T10:00:00.000Z' })])).toBeNull();
    expect(await name('p1')).toEqual(['ten', 'f', '1767261600']);
    // The cloud's own stamp moves on every stored write; the writer's is kept beside it.
    expect(await count("SELECT count(*) FROM projects WHERE updated_at > now() - interval '1 hour'")).toBe(1);

    const cases: [string, string, string][] = [
      ['nine', '2026-01-01T09:00:00.000Z', 'ten'], // an older copy, e.g. a late retry: the stored row stays
      ['ten again', '2026-01-01T10:00:00.000Z', 'ten again'], // the same stamp: replaced (a retry of itself)
      ['eleven', '2026-01-01T11:00:00.000Z', 'eleven'],
    ];
    for (const [value, stamp, kept] of cases) {
      expect(await up([project(ann.userId, 'p1', { name: value, updated_at: stamp })]), value).toBeNull();
      expect((await name('p1'))[0], value).toBe(kept);
    }
    expect(await up([project(ann.userId, 'p1', { name: 'old', updated_at: '2026-01-01T08:00:00Z' }), project(ann.userId, 'p2', { name: 'new' })])).toBeNull();
    expect((await name('p1'))[0]).toBe('eleven');
    expect((await name('p2'))[0]).toBe('new');
  });

  it('for delete markers too; an update that sets no stamp counts as made now', async () => {
    expect(await up([project(ann.userId, 'p3', { name: 'kept', updated_at: '2026-01-01T10:00:00Z' })])).toBeNull();
    const mark = (at: string) => ann.client.from('projects').update({ deleted: true, updated_at: at }).eq('user_id', ann.userId).eq('id', 'p3');
    expect((await mark('2026-01-01T09:00:00Z')).error).toBeNull();
    expect(await name('p3')).toEqual(['kept', 'f', '1767261600']);
    expect((await ann.client.from('projects').update({ name: 'renamed' }).eq('id', 'p3')).error).toBeNull();
    expect((await name('p3'))[0]).toBe('renamed');
    expect((await mark('2026-01-01T11:00:00Z')).error).toBeNull(); // older than the rename just stored
    expect((await name('p3'))[1]).toBe('f');
    expect((await mark(new Date(Date.now() + 60_000).toISOString())).error).toBeNull();
    expect((await name('p3'))[1]).toBe('t');
  });
});

describe('counts, ranges and write answers', () => {
  it('answers an exact count with the range of the page: 206 for a part, 200 for the whole, 416 PGRST103 past the end', async () => {
    const rows = Array.from({ length: 5 }, (_, i) => project(ann.userId, `c${i}`));
    expect((await ann.client.from('projects').upsert(rows, { onConflict: 'id' })).error).toBeNull();
    const base = () => ann.client.from('projects').select('id', { count: 'exact' }).eq('user_id', ann.userId).order('id');

    const part = await base().range(2, 3);
    expect(part.error).toBeNull();
    expect(part.status).toBe(206);
    expect(part.count).toBe(5);
    expect(part.data!.map((r) => r.id)).toEqual(['c2', 'c3']);

    const whole = await base();
    expect([whole.status, whole.count, whole.data!.length]).toEqual([200, 5, 5]);

    const head = await ann.client.from('projects').select('*', { count: 'exact', head: true }).eq('user_id', ann.userId);
    expect([head.status, head.count]).toEqual([200, 5]);

    const past = await base().range(9, 12);
    expect(past.error?.code).toBe('PGRST103');
    expect(past.status).toBe(416);

    // The offset shows in Content-Range, with or without a count.
    const plain = await fetch(`${cloud().url}/rest/v1/projects?select=id&order=id&offset=2&limit=3`, {
      headers: { apikey: cloud().key, Authorization: `Bearer ${(await ann.client.auth.getSession()).data.session!.access_token}` },
    });
    expect(plain.status).toBe(200);
    expect(plain.headers.get('content-range')).toBe('2-4/*');
    const counted = await fetch(`${cloud().url}/rest/v1/projects?select=id&order=id&offset=2&limit=3`, {
      headers: { apikey: cloud().key, Prefer: 'count=exact', Authorization: `Bearer ${(await ann.client.auth.getSession()).data.session!.access_token}` },
    });
    expect(counted.status).toBe(206);
    expect(counted.headers.get('content-range')).toBe('2-4/5');
    // Bob's rows are not Ann's to count.
    expect((await bob.client.from('projects').select('id', { count: 'exact' })).count).toBe(0);
  });

  it('answers 201 when an upsert inserts and 200 when it only updates, with the asked columns and the single form', async () => {
    const inserted = await ann.client.from('projects').upsert([project(ann.userId, 'w1')], { onConflict: 'id' });
    expect(inserted.status).toBe(201);
    const updated = await ann.client.from('projects').upsert([project(ann.userId, 'w1', { name: 'Renamed' })], { onConflict: 'id' });
    expect(updated.error).toBeNull();
    expect(updated.status).toBe(200);
    const mixed = await ann.client.from('projects').upsert([project(ann.userId, 'w1'), project(ann.userId, 'w2')], { onConflict: 'id' });
    expect(mixed.status).toBe(201);

    const picked = await ann.client.from('projects').upsert([project(ann.userId, 'w3')], { onConflict: 'id' }).select('id,name');
    expect(picked.error).toBeNull();
    expect(picked.data).toEqual([{ id: 'w3', name: 'Project w3' }]);
    const single = await ann.client.from('projects').upsert(project(ann.userId, 'w4'), { onConflict: 'id' }).select('id').single();
    expect(single.error).toBeNull();
    expect(single.data).toEqual({ id: 'w4' });

    const patched = await ann.client.from('projects').update({ color: '#000000' }).eq('id', 'w4').select('id,color').single();
    expect(patched.error).toBeNull();
    expect(patched.data).toEqual({ id: 'w4', color: '#000000' });
    // The single form of an update touching two rows is refused, and changes nothing.
    const two = await ann.client.from('projects').update({ color: '#111111' }).in('id', ['w1', 'w2']).select('id').single();
    expect(two.error?.code).toBe('PGRST116');
    expect(two.status).toBe(406);
    expect(await count("SELECT count(*) FROM projects WHERE color = '#111111'")).toBe(0);
  });

  it('counts the rows an upsert wrote and an update changed under count=exact', async () => {
    const rows = Array.from({ length: 3 }, (_, i) => project(ann.userId, `k${i}`));
    const inserted = await ann.client.from('projects').upsert(rows, { onConflict: 'id', count: 'exact' });
    expect([inserted.error, inserted.status, inserted.count]).toEqual([null, 201, 3]);
    // Sent again unchanged, every row is still written and counted.
    const again = await ann.client.from('projects').upsert(rows, { onConflict: 'id', count: 'exact' });
    expect([again.error, again.status, again.count]).toEqual([null, 200, 3]);
    const answered = await ann.client.from('projects').upsert([project(ann.userId, 'k3')], { onConflict: 'id', count: 'exact' }).select('id');
    expect([answered.count, answered.data]).toEqual([1, [{ id: 'k3' }]]);

    const changed = await ann.client.from('projects').update({ color: '#222222' }, { count: 'exact' }).in('id', ['k0', 'k1', 'nope']);
    expect([changed.error, changed.status, changed.count]).toEqual([null, 204, 2]);
    const none = await ann.client.from('projects').update({ color: '#333333' }, { count: 'exact' }).eq('id', 'nope');
    expect([none.error, none.count]).toEqual([null, 0]);
    // Bob's update of Ann's rows changes and counts nothing.
    const foreign = await bob.client.from('projects').update({ color: '#444444' }, { count: 'exact' }).eq('id', 'k0');
    expect([foreign.error, foreign.count]).toEqual([null, 0]);
    expect(await count("SELECT count(*) FROM projects WHERE color = '#222222'")).toBe(2);

    // Without the count there is none, as the hosted backend answers.
    const plain = await ann.client.from('projects').update({ color: '#555555' }).eq('id', 'k0');
    expect(plain.count).toBeNull();
  });

  it('refuses a select of more than 100 columns with 400 and the row error shape, reads and writes alike', async () => {
    const many = Array.from({ length: 101 }, () => 'id').join(',');
    const read = await ann.client.from('projects').select(many);
    expect(read.status).toBe(400);
    expect(read.error?.code).toBe('PGRST100');
    expect(Object.keys(read.error!).sort()).toEqual(['code', 'details', 'hint', 'message']);
    const written = await ann.client.from('projects').upsert([project(ann.userId, 's1')], { onConflict: 'id' }).select(many);
    expect([written.status, written.error?.code]).toEqual([400, 'PGRST100']);
    expect(await count('SELECT count(*) FROM projects')).toBe(0);
    // A hundred is within the limit, on a write's answer too (each column once per name).
    const hundred = Array.from({ length: 100 }, (_, i) => (i % 2 ? 'id' : 'name')).join(',');
    const fine = await ann.client.from('projects').upsert([project(ann.userId, 's2')], { onConflict: 'id' }).select(hundred);
    expect(fine.error).toBeNull();
    expect(fine.status).toBe(201);
    expect((await ann.client.from('projects').select(hundred)).error).toBeNull();
  });

  it('fills absent columns with their defaults under missing=default, and with null without it', async () => {
    const rows = [
      { id: 'm1', user_id: ann.userId, name: 'Full', status: 'active', deleted: true, updated_at: '2026-01-01T00:00:00Z' },
      { id: 'm2', user_id: ann.userId, name: 'Sparse', updated_at: '2026-01-01T00:00:00Z' },
    ];
    const filled = await ann.client.from('clients').upsert(rows, { onConflict: 'id', defaultToNull: false });
    expect(filled.error).toBeNull();
    expect(await cloud().sql("SELECT id, status, deleted FROM clients ORDER BY id")).toEqual([['m1', 'active', 't'], ['m2', 'active', 'f']]);
    // Without it, the absent columns are null, which the NOT NULL columns refuse.
    const nulls = await ann.client.from('clients').upsert([rows[0], { ...rows[1], id: 'm3' }], { onConflict: 'id' });
    expect(nulls.error?.code).toBe('23502');
  });
});

describe('filter values', () => {
  it('matches nothing with an empty in-list and takes a bare double quote as part of a value', async () => {
    await ann.client.from('projects').upsert([project(ann.userId, 'q1', { name: '' }), project(ann.userId, 'say "hi"', { name: 'he said "no"' })], { onConflict: 'id' });
    const empty = await ann.client.from('projects').select('id').in('name', []);
    expect(empty.error).toBeNull();
    expect(empty.data).toEqual([]);
    const token = (await ann.client.auth.getSession()).data.session!.access_token;
    const read = (filter: string) => fetch(`${cloud().url}/rest/v1/projects?select=id&name=${encodeURIComponent(filter)}`, {
      headers: { apikey: cloud().key, Authorization: `Bearer ${token}` },
    });
    const emptyString = await read('in.("")');
    expect(emptyString.status).toBe(200);
    expect(await emptyString.json()).toEqual([{ id: 'q1' }]);
    const bare = await read('in.(he said "no")');
    expect(bare.status).toBe(200);
    expect(await bare.json()).toEqual([{ id: 'say "hi"' }]);
    const inOr = await ann.client.from('projects').select('id').or('id.eq.say "hi",id.eq.none');
    expect(inOr.error).toBeNull();
    expect(inOr.data).toEqual([{ id: 'say "hi"' }]);
    // A quoted value still holds commas and parentheses.
    const quoted = await ann.client.from('projects').select('id').or('name.eq."a,(b)",id.eq.q1');
    expect(quoted.data).toEqual([{ id: 'q1' }]);
  });
});

describe('row-level security', () => {
  it('keeps every account to its own rows', async () => {
    await ann.client.from('projects').upsert([project(ann.userId, 'a1')], { onConflict: 'id' });

    const peek = await bob.client.from('projects').select('*').eq('user_id', ann.userId);
    expect(peek.error).toBeNull();
    expect(peek.data).toEqual([]);

    const takeover = await bob.client.from('projects').upsert([project(bob.userId, 'a1', { name: 'mine now' })], { onConflict: 'id' });
    expect(takeover.error?.code).toBe('42501');
    expect(takeover.status).toBe(403);
    const forged = await bob.client.from('projects').upsert([project(ann.userId, 'b1')], { onConflict: 'id' });
    expect(forged.error?.code).toBe('42501');

    const update = await bob.client.from('projects').update({ name: 'vandal' }).eq('user_id', ann.userId).eq('id', 'a1');
    expect(update.error).toBeNull();
    expect(await cloud().sql('SELECT id, user_id, name FROM projects')).toEqual([['a1', ann.userId, 'Project a1']]);

    const anonymous = cloudClient(cloud());
    const anon = await anonymous.from('projects').select('*');
    expect(anon.error?.code).toBe('42501');
    expect(anon.status).toBe(401);
  });

  it('refuses a forged or expired token', async () => {
    const forged = await fetch(`${cloud().url}/rest/v1/projects?select=*`, {
      headers: { apikey: cloud().key, Authorization: 'Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4Iiwicm9sZSI6ImF1dGhlbnRpY2F0ZWQiLCJleHAiOjk5OTk5OTk5OTl9.AAAA' },
    });
    expect(forged.status).toBe(401);
    expect((await forged.json()).code).toBe('PGRST301');
  });
});

describe('the missing clients table and database refusals', () => {
  it('answers PGRST205 (or 42P01 behind the switch) once clients is dropped', async () => {
    expect((await ann.client.from('clients').select('id').limit(1)).error).toBeNull();
    await cloud().test('POST', '/drop-table', { table: 'clients' });
    const probe = await ann.client.from('clients').select('id').limit(1);
    expect(probe.error?.code).toBe('PGRST205');
    expect(probe.error?.message).toBe("Could not find the table 'public.clients' in the schema cache");
    expect(probe.status).toBe(404);
    await cloud().test('POST', '/missing-table-code', { code: '42P01' });
    expect((await ann.client.from('clients').select('id').limit(1)).error?.code).toBe('42P01');
  });

  it('answers a CHECK violation with 23514 and stores nothing of the batch', async () => {
    const entry = (id: string, durationMs: number) => ({ id, user_id: ann.userId, start_time: '2026-01-01T09:00:00Z', duration_ms: durationMs, updated_at: '2026-01-01T10:00:00Z' });
    const refused = await ann.client.from('time_entries').upsert([entry('t1', 1000), entry('t2', -5)], { onConflict: 'id' });
    expect(refused.error?.code).toBe('23514');
    expect(refused.status).toBe(400);
    expect(await count('SELECT count(*) FROM time_entries')).toBe(0);

    await cloud().test('POST', '/check', { table: 'projects', column: 'name', value: 'reject me', enabled: true });
    const checked = await ann.client.from('projects').upsert([project(ann.userId, 'ok'), project(ann.userId, 'bad', { name: 'reject me' })], { onConflict: 'id' });
    expect(checked.error?.code).toBe('23514');
    await cloud().test('POST', '/check', { table: 'projects', enabled: false });
    expect((await ann.client.from('projects').upsert([project(ann.userId, 'bad', { name: 'reject me' })], { onConflict: 'id' })).error).toBeNull();
    const wrongType = await ann.client.from('time_entries').upsert([{ ...entry('t3', 0), duration_ms: 'lots' }], { onConflict: 'id' });
    expect(wrongType.error?.code).toBe('22P02');
  });
});

describe('bad input', () => {
  const post = (path: string, body: string, token: string, headers: Record<string, string> = {}) =>
    fetch(`${cloud().url}/rest/v1/${path}`, {
      method: 'POST',
      headers: { apikey: cloud().key, Authorization: `Bearer ${token}`, 'Content-Type': 'application/json', Prefer: 'resolution=merge-duplicates', ...headers },
      body,
    });

  it('is answered with an error and writes nothing', async () => {
    const token = (await ann.client.auth.getSession()).data.session!.access_token;
    const malformed = await post('projects?on_conflict=id', '[{"id": "x", ', token);
    expect(malformed.status).toBe(400);
    expect((await malformed.json()).code).toBe('PGRST102');

    const huge = await post('projects?on_conflict=id', JSON.stringify([project(ann.userId, 'big', { description: 'x'.repeat(9 * 1024 * 1024) })]), token);
    expect(huge.status).toBe(413);

    const unknownColumn = await ann.client.from('projects').upsert([project(ann.userId, 'u1', { colour: 'red' })], { onConflict: 'id' });
    expect(unknownColumn.error?.code).toBe('PGRST204');
    expect(unknownColumn.error?.message).toBe("Could not find the 'colour' column of 'projects' in the schema cache");

    const conflictInjection = await post(`projects?on_conflict=${encodeURIComponent('id) DO NOTHING; DELETE FROM projects; --')}`, JSON.stringify([project(ann.userId, 'c1')]), token);
    expect(conflictInjection.status).toBe(400);
    const noIndex = await ann.client.from('projects').upsert([project(ann.userId, 'n1')], { onConflict: 'name' });
    expect(noIndex.error?.code).toBe('42P10');

    const columnInjection = await ann.client.from('projects').select('*').eq('id; DROP TABLE projects; --', 'x');
    expect(columnInjection.error?.code).toBe('42703');
    const orInjection = await ann.client.from('projects').select('*').or("id.eq.x),(SELECT 1");
    expect(orInjection.error?.code).toBe('PGRST100');
    const valueInjection = await ann.client.from('projects').select('*').eq('id', "x' OR '1'='1");
    expect(valueInjection.error).toBeNull();
    expect(valueInjection.data).toEqual([]);
    const badOperator = await ann.client.from('projects').select('*').like('name', '%');
    expect(badOperator.error?.code).toBe('PGRST100');
    const badUpdate = await ann.client.from('projects').update({ nope: 1 }).eq('id', 'x');
    expect(badUpdate.error?.code).toBe('PGRST204');

    expect(await count('SELECT count(*) FROM projects')).toBe(0);
    expect(await count("SELECT count(*) FROM pg_tables WHERE tablename = 'projects'")).toBe(1);
  });
});

describe('the request log', () => {
  it('records method, path, query, Prefer and the row count of each row call', async () => {
    await cloud().test('DELETE', '/requests');
    await ann.client.from('projects').upsert([project(ann.userId, 'l1'), project(ann.userId, 'l2')], { onConflict: 'id' });
    await ann.client.from('projects').select('*').eq('user_id', ann.userId).order('updated_at').limit(200);
    const log = (await cloud().requests()).filter((r) => r.path === '/rest/v1/projects');
    expect(log).toHaveLength(2);
    expect(log[0]).toMatchObject({ method: 'POST', rows: 2, status: 201 });
    expect(log[0].prefer).toContain('resolution=merge-duplicates');
    expect(log[0].query).toContain('on_conflict=id');
    expect(decodeURIComponent(log[0].query)).toContain('columns="id","user_id"');
    expect(log[1]).toMatchObject({ method: 'GET', rows: 2, status: 200 });
    expect(log[1].query).toContain(`user_id=eq.${ann.userId}`);
  });
});
