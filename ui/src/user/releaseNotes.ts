// The release notes shown under What's new, newest first, and when to show them.

export interface ReleaseChange {
  label: string;
  description: string;
}

export interface ReleaseNote {
  id: string;
  version: string;
  date: string;
  label: string;
  category: string;
  title: string;
  description: string;
  changes: ReleaseChange[];
}

const c = (label: string, description: string): ReleaseChange => ({ label, description });

export const RELEASE_NOTES: readonly ReleaseNote[] = [
  {
    id: '2026-10-03-0.4.1', version: '0.4.1', date: '2026-10-03', label: 'October 3, 2026', category: 'Desktop', title: 'Vantory 0.4.1',
    description: 'Two fixes that matter.',
    changes: [
      c('Sign in with Google on Windows', 'Continue with Google now finishes the sign-in instead of stopping halfway.'),
      c('Mac updates restart properly', 'After an update, Vantory restarts into the new version on the Mac too.'),
    ],
  },
  {
    id: '2026-10-01-0.4.0', version: '0.4.0', date: '2026-10-01', label: 'October 1, 2026', category: 'Desktop', title: 'Vantory 0.4.0',
    description: 'A new look, and a fresh start for how Vantory works with your day.',
    changes: [
      c('A whole new look', 'Light and dark mode, a new dashboard window with its own rail, calmer colours and quieter motion everywhere.'),
      c('The Calendar', 'Plan your day in time blocks with tasks, beside what you actually tracked. Day, week, list and board views.'),
      c('A smarter candle', 'Every 15 minutes of work it asks what you did, as a one-line note. It reminds you when you forget to track, sits lower in the corner, and moves to the other side with a swipe.'),
      c('Analytics you can read', 'Time reports first, your top five apps, and your rhythm: a working style that unlocks day by day. Plus an opt-in weekly leaderboard.'),
      c('Projects and clients', 'Correct a rate, delete a project without losing its hours, add real clients, and name your workspace in Settings.'),
      c('Clear privacy terms', 'New Terms and Privacy Policy that say plainly what Vantory records and what syncs. You agree once, on one screen.'),
      c('Quiet updates', 'Updates download in the background; a slim bar in the tracking window says when one is ready.'),
    ],
  },
  {
    id: '2026-09-25-0.3.1', version: '0.3.1', date: '2026-09-25', label: 'September 25, 2026', category: 'Desktop', title: 'Vantory 0.3.1',
    description: 'Fix first: the things that were wrong rather than ugly.',
    changes: [
      c('The widget stays on top', 'After a fullscreen video or game, Windows could leave the candle hidden under other windows. It now puts itself back, and "Show widget" in the tray brings it back on demand.'),
      c('Your idle setting applies', 'A hidden 60-second rule used to mark you away before your idle time was ever reached. Idle now starts at the time you chose, and away comes a minute after that.'),
      c('Send feedback from the app', 'Settings → Support files a bug or an idea straight to the board, with your version and platform attached.'),
      c('What’s new, in the app', 'The first launch after an update shows what changed.'),
    ],
  },
  {
    id: '2026-09-19-0.3.0', version: '0.3.0', date: '2026-09-19', label: 'September 19, 2026', category: 'Desktop', title: 'Vantory 0.3.0',
    description: 'Eleven features: the candle speaks first, check-ins, the Workbook, auto-start rules and more.',
    changes: [
      c('The candle speaks first', 'Idle, break and goal moments come out of the widget when Vantory is not in front.'),
      c('Check-ins', '"Still on X?" with Yes, Switch and a note, at the interval you choose.'),
      c('Workbook', 'Your day as a timeline of project blocks, apps, gaps and notes, plus a timesheet with CSV export.'),
      c('Auto-start rules', 'Rules fire now, each with its own project, and edits apply without a restart.'),
      c('Voice and calls count as activity', 'Optional: the mic in use keeps you active while dictating or on a call.'),
      c('Idle keep or discard', '"You were away 6m": keep it, or discard it. Your choice, per account.'),
      c('Workday and pace', '"Your day started" and "a bit behind today", at most once a day.'),
      c('Global shortcut and tray', 'Ctrl+Alt+Shift+L toggles tracking anywhere; the tray has Start/Stop and your recent projects.'),
      c('App to project suggestion', '"VS Code usually means Vantory dev. Switch?" after three active minutes. Never switches on its own.'),
    ],
  },
];

export function findReleaseNote(notes: readonly ReleaseNote[], version: string): ReleaseNote | undefined {
  return notes.find((n) => n.version === version);
}

/** What's new shows once after an update: a note exists for this version, and another version was seen before. */
export function shouldShowWhatsNew({ hasEntry, lastSeenVersion, currentVersion }: { hasEntry: boolean; lastSeenVersion: string | null; currentVersion: string }): boolean {
  if (!hasEntry || lastSeenVersion === null) return false;
  return lastSeenVersion !== currentVersion;
}
