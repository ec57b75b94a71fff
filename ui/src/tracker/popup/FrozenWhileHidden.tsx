// Holds a view still while its window is hidden: neither the parent's renders
// nor the tracking provider's per-second changes reach it, so a hidden popup
// neither renders nor changes its DOM. Shown again, it renders once with what
// is current. What must go on while hidden (the engine, focus sessions, nudges,
// the fan-out) lives outside it.
//
// The view reads tracking from a context of its own (`useTrackingView`): a
// reader of the provider's context is woken by each of its changes, whatever
// stands between them.
import { createContext, memo, useContext, type ReactNode } from 'react';
import type { TimeTrackingValue } from '../trackingContext';

const TrackingViewContext = createContext<TimeTrackingValue | null>(null);

interface Props {
  hidden: boolean;
  tracking: TimeTrackingValue;
  children: ReactNode;
}

export const FrozenWhileHidden = memo(
  function FrozenWhileHidden({ tracking, children }: Props) {
    return <TrackingViewContext.Provider value={tracking}>{children}</TrackingViewContext.Provider>;
  },
  (_previous, next) => next.hidden,
);

/** The tracking value as the view draws it; only inside FrozenWhileHidden. */
export function useTrackingView(): TimeTrackingValue {
  const value = useContext(TrackingViewContext);
  if (!value) throw new Error('useTrackingView must be used within FrozenWhileHidden');
  return value;
}
