// Which desktop platform the document runs on, and the root classes for it.

export type Platform = 'macos' | 'windows' | 'linux' | 'unknown';
const PLATFORMS: Platform[] = ['macos', 'windows', 'linux', 'unknown'];

type NavigatorWithData = Navigator & { userAgentData?: { platform?: string } };

export function platformFromText(text: string): Platform {
  const t = text.toLowerCase();
  if (t.includes('mac')) return 'macos';
  if (t.includes('win')) return 'windows';
  if (t.includes('linux')) return 'linux';
  return 'unknown';
}

export function detectPlatform(): Platform {
  if (typeof navigator === 'undefined') return 'unknown';
  const nav = navigator as NavigatorWithData;
  return platformFromText([nav.userAgentData?.platform ?? '', nav.platform ?? '', nav.userAgent ?? ''].join(' '));
}

export function applyPlatformClass(platform: Platform = detectPlatform()): Platform {
  for (const el of [document.documentElement, document.body]) {
    el.setAttribute('data-platform', platform);
    for (const other of PLATFORMS) el.classList.remove(`platform-${other}`);
    el.classList.add(`platform-${platform}`);
  }
  return platform;
}
