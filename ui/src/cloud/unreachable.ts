// Requests to the hosted backend that got no answer at all (the machine is
// offline, or the service is down), reported as they fail. The client library
// tries a failed session refresh again on its own for about six seconds
// (200 ms, 400 ms, 800 ms … apart); the start-up restore takes the first such
// failure as its answer, so an offline launch reaches the tracker at once.
type Listener = (error: unknown) => void;

const listeners = new Set<Listener>();

// A DOMException, which is not an Error in every web view.
const isAbort = (err: unknown) => typeof err === 'object' && err !== null && (err as { name?: unknown }).name === 'AbortError';

/** The client's fetch: the same requests and answers, each failure to get an answer reported. */
export function reportingFetch(fetcher: typeof fetch = (input, init) => fetch(input, init)): typeof fetch {
  return async (input, init) => {
    try {
      return await fetcher(input, init);
    } catch (err) {
      // A request given up by its sender says nothing of the connection.
      if (!isAbort(err)) for (const listener of [...listeners]) listener(err);
      throw err;
    }
  };
}

/** A promise that rejects with the next failure to reach the backend; `cancel` stops listening. */
export function nextUnreachable(): { failed: Promise<never>; cancel: () => void } {
  let listener: Listener = () => {};
  const failed = new Promise<never>((_, reject) => {
    listener = (err) => {
      listeners.delete(listener);
      reject(err);
    };
    listeners.add(listener);
  });
  // Nobody may be waiting when it rejects (the refresh answered first).
  failed.catch(() => undefined);
  return { failed, cancel: () => void listeners.delete(listener) };
}
