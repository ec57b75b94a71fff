// How the autopilot editor names a program the user may pick, per platform,
// and what its file chooser offers.
import type { Platform } from '../../kit/services/platform';

export interface AppPickerWording {
  /** The line under "Choose another app…". */
  hint: string;
  /** The path field's example. */
  placeholder: string;
  /** The chooser's filters: programs by their ending where they have one; Linux programs have none, so every file. */
  filters: { name: string; extensions: string[] }[];
}

const APPLICATIONS = [{ name: 'Applications', extensions: ['exe', 'app'] }];

export function appPickerWording(platform: Platform): AppPickerWording {
  if (platform === 'windows') return { hint: 'Any .exe on this PC', placeholder: 'C:\\Program Files\\…\\app.exe', filters: APPLICATIONS };
  if (platform === 'macos') return { hint: 'Any app on this Mac', placeholder: '/Applications/….app', filters: APPLICATIONS };
  return { hint: 'Any program on this computer', placeholder: '/usr/bin/…', filters: [] };
}
