import { describe, expect, it } from 'vitest';
import { appPickerWording } from './appPickerWording';

describe('the autopilot editor names programs as the platform does', () => {
  const applications = [{ name: 'Applications', extensions: ['exe', 'app'] }];
  it.each([
    ['windows', 'Any .exe on this PC', 'C:\\Program Files\\…\\app.exe', applications],
    ['macos', 'Any app on this Mac', '/Applications/….app', applications],
    ['linux', 'Any program on this computer', '/usr/bin/…', []],
    ['unknown', 'Any program on this computer', '/usr/bin/…', []],
  ] as const)('%s: %s, %s, filters %j', (platform, hint, placeholder, filters) => {
    expect(appPickerWording(platform)).toEqual({ hint, placeholder, filters });
  });

  it('never offers a Windows path off Windows', () => {
    for (const p of ['linux', 'macos', 'unknown'] as const) expect(appPickerWording(p).placeholder).not.toMatch(/\\|\.exe/);
  });
});
