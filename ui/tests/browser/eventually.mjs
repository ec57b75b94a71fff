// Reading the page until it shows what a test expects. After a click, a key or a
// delivered event the page may still be on its way (a render, an effect, a store
// write), so a value read once can be the one from before. These read again until
// the value is right and fail with the last one read; the deadline only bounds a
// failure, nothing waits for a time.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

const DEADLINE_MS = 15_000;
const next = () => new Promise((resolve) => setTimeout(resolve, 20));

/** Calls `read` until it answers something truthy, and answers that. */
export async function until(read, what) {
  const deadline = Date.now() + DEADLINE_MS;
  let last;
  for (;;) {
    last = await read();
    if (last) return last;
    if (Date.now() > deadline) assert.fail(`${what} never happened (last: ${JSON.stringify(last)})`);
    await next();
  }
}

/** Calls `read` until it answers a value deeply equal to `expected`, and answers it. */
export async function eventually(read, expected, what) {
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    const last = await read();
    if (isDeepStrictEqual(last, expected)) return last;
    if (Date.now() > deadline) assert.deepStrictEqual(last, expected, what);
    await next();
  }
}
