// Tells the tracker window that the dashboard has painted: fonts ready and two
// animation frames, at most 350 ms; the tracker then shows the hidden window.
import { useEffect } from 'react';
import { afterFirstPaint, announceDashboardReady } from '../cloud/dashboardReady';

export function DashboardReadySignal() {
  useEffect(() => afterFirstPaint(announceDashboardReady), []);
  return null;
}
