// The table a reader file's test runs through invoke, as a module calls it:
// each good reply is answered as its reader reads it, each bad one fails the
// call with a message naming the command and what differs.
import { afterEach, beforeEach, expect, it } from 'vitest';
import { invoke } from '../kit/shell/bridge';
import { installFakeBridge, type FakeBridge } from './fakeBridge';

export type GoodReply = readonly [cmd: string, reply: unknown, read: unknown];
export type BadReply = readonly [cmd: string, reply: unknown, message: string];

export function replyCases(good: readonly GoodReply[], bad: readonly BadReply[]): void {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
  });
  afterEach(() => fake.uninstall());

  const answer = (cmd: string, reply: unknown) => {
    fake.handlers.set(cmd, () => reply);
    return (invoke as (c: string, a: object) => Promise<unknown>)(cmd, {});
  };
  it.each(good)('%s answers the reply read from %j', async (cmd, reply, read) => {
    expect(await answer(cmd, reply)).toEqual(read);
  });
  it.each(bad)('%s fails on the reply %j, naming what differs', async (cmd, reply, message) => {
    await expect(answer(cmd, reply)).rejects.toThrow(message);
  });
}
