// Which frame the tracker window takes for what it shows: the popup card only
// for the tracker itself; the full window for the sign-in, setup, system and
// onboarding screens; nothing changes while the launch is still deciding.

export type ScreenFrame = 'popup' | 'full' | 'unchanged';

export interface LaunchView {
  cloudConfigured: boolean;
  /** The setup screen after a sign-in is up. */
  setup: boolean;
  /** A blocking restore's card: on the canvas once routed, floating before. */
  restoreCard: boolean;
  /** Start-up routing has chosen a screen. */
  routed: boolean;
  connectRequired: boolean;
  /** The chosen screen: "tracking", an account screen or an onboarding screen. */
  screen: string | null;
}

/**
 * The frame the launch's own screens take. "tracking" hands the choice to the
 * tracker (`trackerFrame`), which knows about re-consent and the identity check.
 */
export function launchFrame(v: LaunchView): ScreenFrame | 'tracker' {
  if (!v.cloudConfigured || v.setup) return 'full';
  if (v.restoreCard) return v.routed ? 'full' : 'unchanged';
  if (v.connectRequired) return 'full';
  if (!v.routed || v.screen === null) return 'unchanged';
  return v.screen === 'tracking' ? 'tracker' : 'full';
}

export interface TrackerView {
  /** A teardown sent the user to sign in ("Signing out" shows meanwhile). */
  forcedAuthScreen: boolean;
  /** The profile does not belong to the account: "Checking your account". */
  identityRecovery: boolean;
  reconsentShowing: boolean;
}

/** The tracker's frame: the popup unless it shows a full-window screen. */
export const trackerFrame = (v: TrackerView): ScreenFrame => (v.forcedAuthScreen || v.identityRecovery || v.reconsentShowing ? 'full' : 'popup');
