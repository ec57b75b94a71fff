// What changed in each release, newest first, for the Help tab's What's new.

export interface ReleaseNote {
  id: string;
  version: string;
  date: string;
  label: string;
  category: string;
  title: string;
  description: string;
  changes: { label: string; description: string }[];
}

const note = (version: string, date: string, label: string, description: string, changes: [string, string][]): ReleaseNote => ({
  id: `${date}-${version}`,
  version,
  date,
  label,
  category: 'Desktop',
  title: `Vantory ${version}`,
  description,
  changes: changes.map(([l, d]) => ({ label: l, description: d })),
});

export const RELEASE_NOTES: readonly ReleaseNote[] = [
  note('0.4.1', '2026-10-03', 'October 3, 2026', 'Two fixes that matter.', [
    ['Sign in with Google on Windows', 'Continue with Google now finishes the sign-in instead of stopping halfway.'],
    ['Mac updates restart properly', 'After an update, Vantory restarts into the new version on the Mac too.'],
  ]),
  note('0.4.0', '2026-10-01', 'October 1, 2026', 'A new look, and a fresh start.', [
    ['A whole new look', 'Light and dark mode, a new dashboard window with its own rail, calmer colours and quieter motion everywhere.'],
    ['The Calendar', 'Plan your day in time blocks with tasks, beside what you actually tracked. Day, week, list and board views.'],
    ['A smarter candle', 'Every 15 minutes of work it asks what you did, as a one-line note. It reminds you when you forget to track, sits lower in the corner, and moves to the other side with a swipe.'],
    ['Analytics you can read', 'Time reports first, your top five apps, and your rhythm: a working style that unlocks day by day. Plus an opt-in weekly leaderboard.'],
    ['Projects and clients', 'Correct a rate, delete a project without losing its hours, add real clients, and name your workspace in Settings.'],
    ['Clear privacy terms', 'New Terms and Privacy Policy that say plainly what Vantory records and what syncs. You agree once, on one screen.'],
    ['Quiet updates', 'Updates download in the background; a slim bar in the tracking window says when one is ready.'],
  ]),
  note('0.3.1', '2026-09-25', 'September 25, 2026', 'Fix first: the things that were wrong rather than ugly.', [
    ['The widget stays on top', 'After a fullscreen video or game, Windows could leave the candle hidden under other windows. It now puts itself back, and "Show widget" in the tray brings it back on demand.'],
    ['Your idle setting applies', 'A hidden 60-second rule used to mark you away before your idle time was ever reached. Idle now starts at the time you chose, and away comes a minute after that.'],
    ['Send feedback from the app', 'Settings → Support files a bug or an idea straight to the board, with your version and platform attached.'],
    ['What’s new, in the app', 'The first launch after an update shows what changed.'],
  ]),
  note('0.3.0', '2026-09-19', 'September 19, 2026', 'Eleven features: the candle speaks first, check-ins, the Workbook, auto-start rules and more.', [
    ['The candle speaks first', 'Idle, break and goal moments come out of the widget when Vantory is not in front.'],
    ['Check-ins', '"Still on X?" with Yes, Switch and a note, at the interval you choose.'],
    ['Workbook', 'Your day as a timeline of project blocks, apps, gaps and notes, plus a timesheet with CSV export.'],
    ['Auto-start rules', 'Rules fire now, each with its own project, and edits apply without a restart.'],
    ['Voice and calls count as activity', 'Optional: the mic in use keeps you active while dictating or on a call.'],
    ['Idle keep or discard', '"You were away 6m": keep it, or discard it. Your choice, per account.'],
    ['Workday and pace', '"Your day started" and "a bit behind today", at most once a day.'],
    ['Global shortcut and tray', 'Ctrl+Alt+Shift+L toggles tracking anywhere; the tray has Start/Stop and your recent projects.'],
    ['App to project suggestion', '"VS Code usually means Vantory dev. Switch?" after three active minutes. Never switches on its own.'],
  ]),
];

export const findReleaseNote = (notes: readonly ReleaseNote[], version: string) => notes.find((n) => n.version === version);

/** The running version's note, else the newest. */
export const whatsNewNote = (version: string, notes: readonly ReleaseNote[] = RELEASE_NOTES) => findReleaseNote(notes, version) ?? notes[0]!;

