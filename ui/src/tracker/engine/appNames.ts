// Display names of applications and the readable part of window titles.

const DISPLAY_NAMES: Record<string, string> = {
  'code.exe': 'Visual Studio Code',
  'code - insiders.exe': 'VS Code Insiders',
  'chrome.exe': 'Google Chrome',
  'msedge.exe': 'Microsoft Edge',
  'firefox.exe': 'Firefox',
  'brave.exe': 'Brave Browser',
  'opera.exe': 'Opera',
  'discord.exe': 'Discord',
  'notion.exe': 'Notion',
  'slack.exe': 'Slack',
  'explorer.exe': 'File Explorer',
  // The same programs under their Linux names.
  code: 'Visual Studio Code',
  'code-insiders': 'VS Code Insiders',
  'google-chrome': 'Google Chrome',
  'google-chrome-stable': 'Google Chrome',
  chromium: 'Chromium',
  'chromium-browser': 'Chromium',
  'microsoft-edge': 'Microsoft Edge',
  firefox: 'Firefox',
  'firefox-esr': 'Firefox',
  'brave-browser': 'Brave Browser',
  opera: 'Opera',
  discord: 'Discord',
  slack: 'Slack',
  nautilus: 'Files',
};

export function normalizeAppName(raw: string): string {
  const name = (raw ?? '').trim();
  if (!name) return '';
  const known = DISPLAY_NAMES[name.toLowerCase()];
  if (known) return known;
  return name
    .replace(/\.exe$/i, '')
    .replace(/[_-]+/g, ' ')
    .split(' ')
    .filter(Boolean)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

const TITLE_SUFFIXES = [
  ' - Google Chrome',
  ' - Microsoft Edge',
  ' - Mozilla Firefox',
  ' - Brave',
  ' - Opera',
  ' - Visual Studio Code',
  ' - VS Code',
  ' — Visual Studio Code',
  ' — VS Code',
];

const DOMAIN = /\b[a-z0-9-]+\.[a-z]{2,}(?:\.[a-z]{2,})?\b/i;

export function normalizeWindowTitle(title: string, appName: string): string {
  let text = (title ?? '').trim();
  if (!text) return '';
  for (const suffix of TITLE_SUFFIXES) {
    // A title that is nothing but the suffix has lost its leading blank to the trim.
    if (text.endsWith(suffix)) text = text.slice(0, -suffix.length).trim();
    else if (text === suffix.trimStart()) text = '';
  }
  if (!text) return appName;
  const domain = DOMAIN.exec(text);
  return domain ? domain[0].toLowerCase() : text;
}
