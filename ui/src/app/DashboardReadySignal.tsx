// Tells the tracker window that the dashboard has painted: fonts ready and two
// animation frames, at most 350 ms; the tracker then shows the hidden window.
// A hidden window draws only once shown: there the signal waits for the fonts,
// for the page to have sized its window and for the frame's first page to be in
// (the sign-in card and the legacy shell, which size nothing, wait for the cap).
// The signal is marked on the page's timeline for the desktop benchmark.
import { useEffect } from 'react';
import { afterFirstPaint, announceDashboardReady, dashboardSized } from '../cloud/dashboardReady';
import { markStart } from './dashboard/marks';

/** Whether the frame's page card holds its page (beside the card's footer), or there is no card. */
export function firstPageIn(): boolean {
  const card = document.querySelector('.nl-page-content');
  return !card || [...card.children].some((child) => child.tagName !== 'FOOTER');
}

export function DashboardReadySignal() {
  useEffect(
    () =>
      afterFirstPaint(
        () => {
          markStart('dashboard:ready');
          announceDashboardReady();
        },
        { sized: dashboardSized(), hasContent: firstPageIn },
      ),
    [],
  );
  return null;
}
