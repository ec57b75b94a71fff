// Reading the dashboard stores from components: each reader re-renders only
// for the value it selects.
import { useCallback, useMemo, useRef, useSyncExternalStore } from 'react';
import type { Store } from './store';
import { DASHBOARD_ACTIONS } from './dashboardActions';
import { dashboardState, liveCounters, type DashboardState, type LiveCounters } from './dashboardStores';

function useStoreSelector<T extends object, S>(store: Store<T>, selector: (v: T) => S, equal: (a: S, b: S) => boolean = Object.is): S {
  const last = useRef<{ value: S } | null>(null);
  const select = useCallback(() => {
    const next = selector(store.get());
    if (last.current && equal(last.current.value, next)) return last.current.value;
    last.current = { value: next };
    return next;
  }, [store, selector, equal]);
  return useSyncExternalStore(store.subscribe, select);
}

const whole = <T,>(v: T) => v;

export function useDashboardSelector<S>(selector: (s: DashboardState) => S): S {
  return useStoreSelector(dashboardState, selector);
}

export function useLiveSelector<S>(selector: (c: LiveCounters) => S): S {
  return useStoreSelector(liveCounters, selector);
}

export function useDashboard() {
  const state = useStoreSelector(dashboardState, whole);
  return useMemo(() => ({ ...state, ...DASHBOARD_ACTIONS }), [state]);
}

export function useLiveCounters(): LiveCounters {
  return useStoreSelector(liveCounters, whole);
}

export function useDashboardLive() {
  const state = useStoreSelector(dashboardState, whole);
  const live = useStoreSelector(liveCounters, whole);
  return useMemo(() => ({ ...state, ...live, ...DASHBOARD_ACTIONS }), [state, live]);
}

const selectToast = (s: DashboardState) => s.toast;
export const useToastText = () => useDashboardSelector(selectToast);

export const getDashboard = () => ({ ...dashboardState.get(), ...DASHBOARD_ACTIONS });
export const getLiveCounters = () => liveCounters.get();
