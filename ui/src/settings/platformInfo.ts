// The platform the settings name, and whether it takes the Windows branch
// (the Linux desktop stands in for Windows).
import { detectPlatform, type Platform } from '../kit/services/platform';

const NAMES: Record<Platform, string> = { windows: 'Windows', linux: 'Linux', macos: 'macOS', unknown: 'Windows' };

export function platformInfo(): { platform: Platform; platformName: string; windowsBranch: boolean;
  windowsOnly: boolean; feedbackPlatform: 'macos' | 'windows' } {
  const platform = detectPlatform();
  return {
    platform,
    platformName: NAMES[platform],
    windowsBranch: platform !== 'macos',
    windowsOnly: platform === 'windows',
    // The board knows two platforms: this desktop reports as the Windows build it stands in for.
    feedbackPlatform: platform === 'macos' ? 'macos' : 'windows',
  };
}
