// One tracking change at a time: a start, stop, break or switch asked for
// while another runs is ignored, and others can wait for the one in flight.
import { useCallback, useRef } from 'react';

const TAG = '[TIME_TRACKING_CONTEXT]';

export type GuardedResult<T> = { ran: true; value: T } | { ran: false };

export function useGuardedMutation() {
  const mutation = useRef<{ label: string; done: Promise<unknown> } | null>(null);

  const guarded = useCallback(async <T,>(label: string, run: () => Promise<T>): Promise<GuardedResult<T>> => {
    if (mutation.current) {
      console.warn(`${TAG} ${label} ignored — mutation already in flight.`);
      return { ran: false };
    }
    const done = run();
    mutation.current = { label, done: done.catch(() => undefined) };
    try {
      return { ran: true, value: await done };
    } finally {
      mutation.current = null;
    }
  }, []);

  const isTrackingMutationInFlight = useCallback(() => mutation.current !== null, []);
  const waitForMutation = useCallback(async () => {
    await mutation.current?.done;
  }, []);

  return { guarded, isTrackingMutationInFlight, waitForMutation };
}
