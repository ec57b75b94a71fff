// The tracker window's single widget bridge and chime keeper, shared by the
// host and the nudges.
import { invoke } from '../../kit/shell';
import { systemClock } from '../../tracker/trackerClock';
import { mayChime, MOMENT_CHIMES, playChime } from './chimes';
import type { WidgetMoment } from '../../kit/notices/widgetMessages';
import { isMomentMuted, readWidgetPrefs } from '../protocol/prefs';
import { shellTransport } from '../protocol/transport';
import { createWidgetBridge, type WidgetBridge } from '../protocol/widgetBridge';

let bridge: WidgetBridge | null = null;
let lastChimeAt = 0;

export function getWidgetBridge(): WidgetBridge {
  bridge ??= createWidgetBridge({ clock: systemClock, transport: shellTransport, isMuted: (m) => isMomentMuted(m) });
  return bridge;
}

/** Plays the moment's chime when the preferences allow; a try ignores the spacing. */
export function chimeFor(moment: WidgetMoment | undefined, playSounds: unknown, options: { ignoreSpacing?: boolean } = {}): void {
  const chime = moment ? MOMENT_CHIMES[moment] : undefined;
  const now = Date.now();
  if (!mayChime({ chimePref: readWidgetPrefs().chime, playSounds, chime, lastChimeAt: options.ignoreSpacing ? 0 : lastChimeAt, now })) return;
  lastChimeAt = now;
  void playChime(chime!).then((played) => {
    if (played) console.info(`[WIDGET_CHIME] ${chime} for ${moment}`);
  });
}

let pointerMovedAt = 0;

/** The widget reported the pointer moving over it (presence for the smart reminders). */
export function notePointerOverWidget(at: number): void {
  pointerMovedAt = Math.max(pointerMovedAt, at);
}

export const lastPointerOverWidget = () => pointerMovedAt;

/** The shell's word that the desktop's windows, focus or monitors changed. */
export const DESKTOP_CHANGED = 'desktop:changed';

/** The shell's word that a compositing manager came or went: {composited}. */
export const COMPOSITOR_CHANGED = 'desktop:compositor-changed';

/** Whether a compositing manager runs (false outside the shell or when it cannot tell). */
export async function isComposited(): Promise<boolean> {
  return (await invoke<boolean>('plugin:window|is_composited').catch(() => false)) === true;
}

/** Asks the shell to tell this window of the desktop's changes; false where it cannot. */
export async function watchDesktopChanges(): Promise<boolean> {
  return (await invoke<boolean>('plugin:window|watch_desktop_changes')) === true;
}
