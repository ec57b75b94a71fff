import { describe, expect, it } from 'vitest';
import { readCloudEntries } from './cloudEntries';

// A query builder that notes each call and answers `result`.
function client(result: { data: unknown; error: { message: string } | null }) {
  const calls: [string, ...unknown[]][] = [];
  const chain: Record<string, unknown> = {};
  for (const m of ['select', 'eq', 'gte', 'order']) chain[m] = (...a: unknown[]) => (calls.push([m, ...a]), chain);
  chain.then = (resolve: (v: unknown) => void) => resolve(result);
  return { calls, from: (t: string) => (calls.push(['from', t]), chain) };
}

describe('the hosted entries', () => {
  it("asks for the account's rows since today's UTC date, newest first", async () => {
    const c = client({ data: [{ id: 'c1', start_time: '2026-03-02T08:00:00Z' }], error: null });
    const rows = await readCloudEntries(c as never, 'acct', Date.parse('2026-03-02T22:00:00-05:00'));
    expect(rows).toEqual([{ id: 'c1', start_time: '2026-03-02T08:00:00Z' }]);
    expect(c.calls.map((x) => x[0])).toEqual(['from', 'select', 'eq', 'gte', 'order']);
    expect(c.calls[0]).toEqual(['from', 'time_entries']);
    expect(c.calls[2]).toEqual(['eq', 'user_id', 'acct']);
    expect(c.calls[3]).toEqual(['gte', 'start_time', '2026-03-03']);
    expect(c.calls[4]).toEqual(['order', 'start_time', { ascending: false }]);
  });

  it('no data reads as no rows', async () => expect(await readCloudEntries(client({ data: null, error: null }) as never, 'a', 0)).toEqual([]));

  it("a refused query throws the backend's message", async () => {
    await expect(readCloudEntries(client({ data: null, error: { message: 'JWT expired' } }) as never, 'a', 0)).rejects.toThrow('JWT expired');
  });
});
