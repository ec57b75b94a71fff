// Points of the dashboard's start on the page's performance timeline, read by
// the desktop benchmark (performance.getEntriesByType('mark')).
export function markStart(name: 'dashboard:code' | 'dashboard:shell' | 'dashboard:pages' | 'dashboard:sized' | 'dashboard:ready'): void {
  try {
    performance.mark(name);
  } catch {
    // A page without user timing has nothing to mark.
  }
}
