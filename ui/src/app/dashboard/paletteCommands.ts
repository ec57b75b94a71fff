// The command palette's list, rebuilt from the dashboard state, and its filter.
import { ANALYTICS_PAGES } from '../../kit/nav/routes';
import type { DashboardState } from '../../kit/data/dashboardStores';
import { WIDGET_ICON } from '../../kit/controls/DashIcon';

export interface Command {
  group: string;
  icon: string;
  dot?: string;
  label: string;
  hint?: string;
  run: () => void;
}

export interface PaletteActions {
  toggleTracking: () => void;
  toggleBreak: () => void;
  switchProject: (id: string) => void;
  openNote: () => void;
  navigate: (route: string) => void;
  changeTheme: (theme: 'light' | 'dark') => void;
  openSettings: (tab: string) => void;
}

export function paletteCommands(
  s: Pick<DashboardState, 'tracking' | 'onBreak' | 'project' | 'projects'>,
  a: PaletteActions,
  env: { theme: 'light' | 'dark'; mac: boolean; dev: boolean },
): Command[] {
  const list: Command[] = [
    {
      group: 'Tracking',
      icon: s.tracking ? 'circle-stop' : 'play',
      label: `${s.tracking ? 'Stop' : 'Start'} tracking ${s.project.name}`,
      hint: env.mac ? '⌥ ⇧ ⌘ L' : 'Ctrl Alt Shift L',
      run: a.toggleTracking,
    },
  ];
  if (s.tracking) list.push({ group: 'Tracking', icon: 'coffee', label: s.onBreak ? 'End the break' : 'Take a break', run: a.toggleBreak });
  list.push({ group: 'Tracking', icon: 'sticky-note', label: 'Add a note to now', run: a.openNote });
  // The tracker refuses a switch during a break, so none is offered then.
  if (!s.onBreak) {
    for (const p of s.projects) {
      if (p.id === s.project.id) continue;
      list.push({ group: 'Switch project', icon: 'arrow-left-right', dot: p.color, label: `Switch to ${p.name}`, run: () => a.switchProject(p.id) });
    }
  }
  const go = (icon: string, label: string, route: string): Command => ({ group: 'Go to', icon, label, run: () => a.navigate(route) });
  list.push(
    go('layout-dashboard', 'Dashboard', 'dashboard'),
    go('calendar', 'Calendar', 'calendar'),
    ...ANALYTICS_PAGES.map((p) => go(p.icon, p.title, p.id)),
    go('folder', 'Projects', 'projects'),
    go('award', 'Leaderboard', 'leaderboard'),
    go(WIDGET_ICON, 'Desktop widget', 'widget'),
  );
  const dark = env.theme === 'dark';
  const settings = (icon: string, label: string, tab: string, group = 'Preferences'): Command => ({ group, icon, label, run: () => a.openSettings(tab) });
  list.push(
    { group: 'Preferences', icon: dark ? 'sun' : 'moon', label: dark ? 'Switch to light' : 'Switch to dark', run: () => a.changeTheme(dark ? 'light' : 'dark') },
    settings('settings-2', 'Settings', 'general'),
    settings('user-round', 'Account & plan', 'account'),
    settings('message-square-text', 'Send feedback', 'help#feedback', 'Help'),
    settings('file-text', "What's new", 'help#whats-new', 'Help'),
  );
  if (env.dev) {
    list.push(
      { group: 'Developer', icon: 'gauge', label: 'Diagnostics', run: () => a.navigate('debug') },
      { group: 'Developer', icon: 'layers', label: 'Charts Lab', run: () => a.navigate('charts-lab') },
      { group: 'Developer', icon: WIDGET_ICON, label: 'Vantory Lab', run: () => a.navigate('candle-lab') },
    );
  }
  return list;
}

export function filterCommands(commands: readonly Command[], query: string): Command[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...commands];
  return commands.filter((c) => c.label.toLowerCase().includes(q) || c.group.toLowerCase().includes(q));
}
