// How the autopilot editor names a program the user may pick, per platform.
import type { Platform } from '../../services/platform';

export interface AppPickerWording {
  /** The line under "Choose another app…". */
  hint: string;
  /** The path field's example. */
  placeholder: string;
}

export function appPickerWording(platform: Platform): AppPickerWording {
  if (platform === 'windows') return { hint: 'Any .exe on this PC', placeholder: 'C:\\Program Files\\…\\app.exe' };
  if (platform === 'macos') return { hint: 'Any app on this Mac', placeholder: '/Applications/….app' };
  return { hint: 'Any program on this computer', placeholder: '/usr/bin/…' };
}
