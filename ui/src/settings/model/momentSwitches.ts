// The Widget tab's rules for the widget page's moments: the switch each line
// shows and whether it can be used, the muted list, the section caption and
// the Try it link's state.
import type { MomentEntry } from '../../widget/widgetPreview';
import { toggleKeyOfColumn, type ToggleKey, type Toggles } from './toggles';

export interface LineSwitchState {
  toggles: Toggles;
  checkInOn: boolean;
  appSuggestions: boolean;
  mutedMoments: readonly string[];
}

export type LineSwitch =
  | { kind: 'none' }
  | { kind: 'check-in'; on: boolean; disabled: boolean }
  | { kind: 'profile'; key: ToggleKey; on: boolean; disabled: boolean }
  | { kind: 'local'; on: boolean; disabled: boolean }
  | { kind: 'mute'; on: boolean; disabled: boolean };

/** Which switch a line shows and whether it can be used; every one is off-limits while notifications are off. */
export function lineSwitch(line: MomentEntry, s: LineSwitchState): LineSwitch {
  const off = !s.toggles.notificationsEnabled;
  const g = line.gate;
  switch (g.kind) {
    case 'check-in':
      return { kind: 'check-in', on: s.checkInOn, disabled: off };
    case 'profile': {
      const key = toggleKeyOfColumn(g.flag);
      return key ? { kind: 'profile', key, on: s.toggles[key], disabled: off } : { kind: 'none' };
    }
    case 'local':
      return { kind: 'local', on: s.appSuggestions, disabled: off || !s.toggles.trackApplications };
    case 'mute':
      return { kind: 'mute', on: !s.mutedMoments.includes(line.key), disabled: off };
    case 'preview':
      return { kind: 'none' };
  }
}

/** The muted list after a mute switch flips to `on`. */
export function nextMuted(muted: readonly string[], key: string, on: boolean): string[] {
  const rest = muted.filter((k) => k !== key);
  return on ? rest : [...rest, key];
}

export function momentsCaption(notificationsOn: boolean, speakFirst: boolean): string {
  if (!notificationsOn) return 'Notifications are off, so the candle keeps quiet. Turn them on in Notifications.';
  return speakFirst ? 'Each line on or off. Try it makes the candle say it on your desktop.' : 'Speak first is off: most of these arrive as desktop notifications instead.';
}

/** Whether Try it can run, and its tooltip. */
export function tryItState(notificationsOn: boolean, widgetShown: boolean): { disabled: boolean; title: string } {
  if (!notificationsOn) return { disabled: true, title: 'Notifications are off' };
  if (!widgetShown) return { disabled: true, title: 'Show the widget first' };
  return { disabled: false, title: 'Make the candle say it now' };
}
