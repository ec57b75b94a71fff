// Tells the tracker window that the dashboard has painted: fonts ready and two
// animation frames, at most 350 ms; the tracker then shows the hidden window.
// The signal is marked on the page's timeline for the desktop benchmark.
import { useEffect } from 'react';
import { afterFirstPaint, announceDashboardReady } from '../cloud/dashboardReady';
import { markStart } from './dashboard/marks';

export function DashboardReadySignal() {
  useEffect(
    () =>
      afterFirstPaint(() => {
        markStart('dashboard:ready');
        announceDashboardReady();
      }),
    [],
  );
  return null;
}
