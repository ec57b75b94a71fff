// A launch screen whose code is fetched on its own, by the step that routes to
// it and before that step shows it: the screen then draws in the same frame as
// the route, with nothing (no canvas, no tracker without it) between.
import { lazy, useState, type ComponentType, type JSX } from 'react';

export interface ScreenLoader<P extends object> {
  /** Fetches the screen's code (once; again after a failure). */
  load: () => Promise<ComponentType<P>>;
  /** The screen: drawn at once when `load` is done; otherwise it suspends to the nearest boundary until it is. */
  Screen: (props: P) => JSX.Element;
}

export function screenLoader<P extends object>(fetchScreen: () => Promise<ComponentType<P>>): ScreenLoader<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const load = () =>
    (pending ??= fetchScreen().then(
      (screen) => (loaded = screen),
      (err: unknown) => {
        pending = null;
        throw err;
      },
    ));
  const Lazy = lazy(async () => ({ default: await load() }));
  function Screen(props: P) {
    // Chosen once per mount, so that the screen is not remounted when its code arrives.
    const [Shown] = useState<ComponentType<P>>(() => loaded ?? Lazy);
    return <Shown {...props} />;
  }
  return { load, Screen };
}
